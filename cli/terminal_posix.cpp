// The controlling terminal, /dev/tty, whatever standard input and output are.
#include "cli/terminal.h"

#include "transfer/secret.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal, its modes from before and its modes with echo off, for the
// signal handlers.
int g_terminal = -1;
struct termios g_savedModes;
struct termios g_quietModes;

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the echo back, then lets the signal do what it would have done.
extern "C" void RestoreModesAndResignal(int signalNumber) {
    if (g_terminal >= 0) {
        ::tcsetattr(g_terminal, TCSAFLUSH, &g_savedModes);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Ctrl+Z: the terminal's modes go back as they were while the tool is
// stopped (the shell gets its echo), and echo goes off again the moment it
// continues, whatever the shell left the terminal in.
extern "C" void StopWithModesRestored(int) {
    const int saved = errno;
    if (g_terminal >= 0) {
        ::tcsetattr(g_terminal, TCSAFLUSH, &g_savedModes);
    }
    struct sigaction previous = {};
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &previous);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP); // stopped here until continued
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &previous, nullptr);
    if (g_terminal >= 0) {
        ::tcsetattr(g_terminal, TCSAFLUSH, &g_quietModes);
    }
    errno = saved;
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Echo off while it lives, with the interrupting signals restoring it.
class EchoOff {
  public:
    explicit EchoOff(int terminal) : m_terminal(terminal) {
        if (::tcgetattr(terminal, &g_savedModes) != 0) {
            return;
        }
        g_quietModes = g_savedModes;
        g_quietModes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        g_terminal = terminal;
        struct sigaction action = {};
        action.sa_handler = RestoreModesAndResignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            ::sigaction(kRestoringSignals[i], &action, &m_previous[i]);
        }
        struct sigaction stop = {};
        stop.sa_handler = StopWithModesRestored;
        sigemptyset(&stop.sa_mask);
        ::sigaction(SIGTSTP, &stop, &m_previousStop);
        // Type-ahead, which was shown, is dropped with the change.
        m_active = ::tcsetattr(terminal, TCSAFLUSH, &g_quietModes) == 0;
    }
    ~EchoOff() {
        if (g_terminal < 0) {
            return;
        }
        ::tcsetattr(m_terminal, TCSANOW, &g_savedModes);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            ::sigaction(kRestoringSignals[i], &m_previous[i], nullptr);
        }
        ::sigaction(SIGTSTP, &m_previousStop, nullptr);
        g_terminal = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool Active() const { return m_active; }

  private:
    int m_terminal;
    bool m_active = false;
    struct sigaction m_previous[std::size(kRestoringSignals)] = {};
    struct sigaction m_previousStop = {};
};

Console::ReadResult ReadLine(int terminal, std::string& line) {
    bool readAny = false;
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(terminal, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            WipeText(line);
            return Console::ReadResult::Failed;
        }
        if (got == 0) {
            return readAny ? Console::ReadResult::Ok : Console::ReadResult::Ended;
        }
        readAny = true;
        if (byte == '\n') {
            return Console::ReadResult::Ok;
        }
        AppendWiping(line, std::string_view(&byte, 1));
    }
}

} // namespace

Console::ReadResult AskOnTerminal(std::string_view prompt, bool secret, std::string& line) {
    WipeText(line);
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        return Console::ReadResult::NoTerminal;
    }
    Console::ReadResult result;
    if (secret) {
        // Echo goes off before the prompt shows, so that nothing typed in
        // answer to it is ever shown.
        EchoOff quiet(terminal);
        if (!quiet.Active()) {
            // Never read a secret that would be shown as it is typed.
            ::close(terminal);
            return Console::ReadResult::Failed;
        }
        WriteAll(terminal, prompt);
        result = ReadLine(terminal, line);
        WriteAll(terminal, "\n");
    } else {
        WriteAll(terminal, prompt);
        result = ReadLine(terminal, line);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    ::close(terminal);
    return result;
}
