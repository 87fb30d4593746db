#include "cli_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace cli_test {

namespace {

constexpr auto kHangLimit = std::chrono::seconds(60);

struct Pipe {
    int read = -1;
    int write = -1;
    bool Open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read = fds[0];
        write = fds[1];
        return true;
    }
};

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Appends what `fd` has; false once it has ended (or failed: a terminal
// whose other side is gone reads as an error).
bool Drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && errno == EINTR;
}

volatile sig_atomic_t g_stopAsked = 0;
extern "C" void AskStop(int) {
    g_stopAsked = 1;
}

// The small shell of a job-control run: the tool in a process group of its
// own in the foreground of the terminal. On SIGUSR1 it stops the tool as
// Ctrl+Z does, takes the terminal back with echo on, and continues the tool
// in the foreground, as "fg" does. Ends with the tool's exit status.
[[noreturn]] void RunAsJob(pid_t tool, int terminal) {
    ::setpgid(tool, tool);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(terminal, tool);
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(tool, &status, WUNTRACED);
        if (got < 0 && errno == EINTR) {
            if (g_stopAsked) {
                g_stopAsked = 0;
                ::kill(-tool, SIGTSTP);
            }
            continue;
        }
        if (got != tool) {
            ::_exit(124);
        }
        if (WIFSTOPPED(status)) {
            ::tcsetpgrp(terminal, ::getpgrp());
            struct termios modes;
            if (::tcgetattr(terminal, &modes) == 0) {
                modes.c_lflag |= ECHO;
                ::tcsetattr(terminal, TCSANOW, &modes);
            }
            ::usleep(100 * 1000);
            ::tcsetpgrp(terminal, tool);
            ::kill(-tool, SIGCONT);
            continue;
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
}

[[noreturn]] void RunChild(const CliRun& run, Pipe& in, Pipe& out, Pipe& err,
                           const char* terminalName) {
    ::setsid(); // no controlling terminal, unless the one below
    int terminal = -1;
    if (terminalName != nullptr) {
        // Becomes the controlling terminal; stays open (as an extra
        // descriptor of the tool) so that the terminal lives as long as it.
        terminal = ::open(terminalName, O_RDWR);
        if (terminal < 0) {
            ::_exit(126);
        }
    }
    bool asJob = false;
    for (const TerminalStep& step : run.terminal) {
        asJob = asJob || step.stopAndContinue;
    }
    if (asJob && terminal >= 0) {
        struct sigaction action = {};
        action.sa_handler = AskStop;
        ::sigaction(SIGUSR1, &action, nullptr);
        const pid_t tool = ::fork();
        if (tool > 0) {
            RunAsJob(tool, terminal);
        }
        ::setpgid(0, 0);
        ::signal(SIGUSR1, SIG_DFL);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(terminal, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
    }
    ::dup2(in.read, STDIN_FILENO);
    ::dup2(out.write, STDOUT_FILENO);
    ::dup2(err.write, STDERR_FILENO);
    if (!run.workingFolder.empty() && ::chdir(run.workingFolder.c_str()) != 0) {
        ::_exit(125);
    }
    for (const std::string& setting : run.environment) {
        ::putenv(const_cast<char*>(setting.c_str()));
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KEYFOLIO_CLI));
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(KEYFOLIO_CLI, argv.data());
    ::_exit(127);
}

} // namespace

CliResult RunCli(const CliRun& run) {
    CliResult result;
    Pipe in, out, err;
    if (!in.Open() || !out.Open() || !err.Open()) {
        ADD_FAILURE() << "pipes";
        return result;
    }
    int master = -1;
    int slave = -1;
    std::string slaveName;
    if (run.withTerminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            ADD_FAILURE() << "pseudo-terminal: " << std::strerror(errno);
            return result;
        }
        slaveName = ::ptsname(master);
        // Held open here too, so the terminal never hangs up before the tool
        // has opened it; the tool's end is seen by waiting for it.
        slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        RunChild(run, in, out, err, run.withTerminal ? slaveName.c_str() : nullptr);
    }
    CloseFd(in.read);
    CloseFd(out.write);
    CloseFd(err.write);
    // The input is small: it fits the pipe, and the tool reads it when it will.
    if (!run.input.empty()) {
        const ssize_t written = ::write(in.write, run.input.data(), run.input.size());
        EXPECT_EQ(written, static_cast<ssize_t>(run.input.size()));
    }
    CloseFd(in.write);

    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    std::size_t searchedUpTo = 0;
    while (out.read >= 0 || err.read >= 0 || master >= 0) {
        std::vector<pollfd> fds;
        for (int fd : {out.read, err.read, master}) {
            if (fd >= 0) {
                fds.push_back({fd, POLLIN, 0});
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), 200);
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ADD_FAILURE() << "the tool did not end; terminal so far: " << result.terminal;
            break;
        }
        if (ready <= 0) {
            // Once the tool has ended, its terminal may stay open in no one.
            int status = 0;
            if (master >= 0 && out.read < 0 && err.read < 0 &&
                ::waitpid(child, &status, WNOHANG) == child) {
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                CloseFd(master);
                CloseFd(slave);
                return result;
            }
            continue;
        }
        for (const pollfd& fd : fds) {
            if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            if (fd.fd == out.read && !Drain(out.read, result.out)) {
                CloseFd(out.read);
            } else if (fd.fd == err.read && !Drain(err.read, result.err)) {
                CloseFd(err.read);
            } else if (fd.fd == master && !Drain(master, result.terminal)) {
                CloseFd(master);
            }
        }
        // Answer the next prompt once it shows.
        while (master >= 0 && result.stepsDone < run.terminal.size()) {
            const TerminalStep& step = run.terminal[result.stepsDone];
            const std::size_t found = result.terminal.find(step.prompt, searchedUpTo);
            if (found == std::string::npos) {
                break;
            }
            searchedUpTo = found + step.prompt.size();
            if (step.action) {
                step.action();
            }
            if (step.stopAndContinue) {
                // The shell stops the tool and continues it; the answer is
                // typed once it runs again.
                ::kill(child, SIGUSR1);
                ::usleep(600 * 1000);
            }
            const ssize_t written = ::write(master, step.answer.data(), step.answer.size());
            EXPECT_EQ(written, static_cast<ssize_t>(step.answer.size()));
            ++result.stepsDone;
        }
    }
    CloseFd(slave);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

CliResult RunTool(const std::vector<std::string>& arguments, const std::string& input) {
    CliRun run;
    run.arguments = arguments;
    run.input = input;
    return RunCli(run);
}

} // namespace cli_test
