// The console, CONIN$ and CONOUT$, whatever standard input and output are.
#include "cli/terminal.h"

#include "transfer/secret.h"

#include <windows.h>

#include <vector>

namespace {

// The console input and its mode while echo is off, for the Ctrl+C handler.
HANDLE g_input = INVALID_HANDLE_VALUE;
// Means something only while g_input holds a real handle; both are set before the handler is
// registered.
DWORD g_savedMode = 0;

// Windows calls this on a thread of its own, which is why the handle and mode are globals. The
// mode is put back for whichever control event arrives.
BOOL WINAPI RestoreModeOnBreak(DWORD) {
    if (g_input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(g_input, g_savedMode);
    }
    return FALSE; // the default handler ends the process
}

// Owns one handle and closes it on every way out of AskOnTerminal. Copies are ruled out because
// two owners would close the same handle twice.
class ConsoleHandle {
  public:
    ConsoleHandle(const char* name, DWORD access)
        : m_handle(CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr)) {}
    ~ConsoleHandle() {
        if (Valid()) {
            CloseHandle(m_handle);
        }
    }
    ConsoleHandle(const ConsoleHandle&) = delete;
    ConsoleHandle& operator=(const ConsoleHandle&) = delete;
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle;
};

void WriteUtf8(HANDLE output, std::string_view text) {
    if (text.empty()) {
        return;
    }
    // The first call only measures. As the size is passed explicitly, no terminating zero is
    // counted or shown.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    DWORD written = 0;
    WriteConsoleW(output, wide.data(), static_cast<DWORD>(length), &written, nullptr);
}

// Appends the UTF-8 form of the UTF-16 `wide` to `line`, overwriting every
// buffer on the way.
void AppendWide(const std::vector<wchar_t>& wide, std::string& line) {
    if (wide.empty()) {
        return;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return;
    }
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    AppendWiping(line, utf8);
    // AppendWiping copied the bytes, so this buffer still holds the secret until it is
    // overwritten.
    WipeText(utf8);
}

// Collects UTF-16 units one by one and converts them together at the end, since a character
// outside the basic plane arrives as two units that cannot be converted separately.
Console::ReadResult ReadLine(HANDLE input, std::string& line) {
    std::vector<wchar_t> typed;
    typed.reserve(512);
    Console::ReadResult result = Console::ReadResult::Ok;
    for (;;) {
        wchar_t c = 0;
        DWORD got = 0;
        if (!ReadConsoleW(input, &c, 1, &got, nullptr)) {
            result = Console::ReadResult::Failed;
            break;
        }
        if (got == 0) {
            result = typed.empty() ? Console::ReadResult::Ended : Console::ReadResult::Ok;
            break;
        }
        if (c == L'\n') {
            break;
        }
        // Grown by hand, for example from 512 to 1024 units, because push_back would free the old
        // block with the text still in it. The size equals the capacity here, so the whole old
        // block is overwritten.
        if (typed.size() == typed.capacity()) {
            std::vector<wchar_t> larger;
            larger.reserve(typed.capacity() * 2);
            larger.assign(typed.begin(), typed.end());
            SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
            typed.swap(larger);
        }
        typed.push_back(c);
    }
    // Enter arrives as CR LF; the loop stops at the LF and leaves the CR behind.
    if (!typed.empty() && typed.back() == L'\r') {
        typed.pop_back();
    }
    if (result != Console::ReadResult::Failed) {
        AppendWide(typed, line);
    }
    // The capacity, not the size, so that a unit removed by pop_back is overwritten too.
    SecureZeroMemory(typed.data(), typed.capacity() * sizeof(wchar_t));
    return result;
}

} // namespace

Console::ReadResult AskOnTerminal(std::string_view prompt, bool secret, std::string& line) {
    WipeText(line);
    ConsoleHandle input("CONIN$", GENERIC_READ | GENERIC_WRITE);
    ConsoleHandle output("CONOUT$", GENERIC_READ | GENERIC_WRITE);
    DWORD mode = 0;
    if (!input.Valid() || !output.Valid() || !GetConsoleMode(input.Get(), &mode)) {
        return Console::ReadResult::NoTerminal;
    }
    WriteUtf8(output.Get(), prompt);
    // Line input makes Enter deliver the LF that ReadLine waits for, and processed input turns
    // Ctrl+C into an event for the handler instead of a typed character.
    const DWORD lineMode = mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    const DWORD readMode = secret ? (lineMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) : lineMode;
    // Done before the echo goes off, so an interruption at any later moment finds the mode to
    // restore.
    if (secret) {
        g_input = input.Get();
        g_savedMode = mode;
        SetConsoleCtrlHandler(RestoreModeOnBreak, TRUE);
    }
    Console::ReadResult result = Console::ReadResult::Failed;
    // When the mode cannot be set nothing is read and the result stays Failed, so a secret is not
    // typed with its echo on.
    if (SetConsoleMode(input.Get(), readMode)) {
        result = ReadLine(input.Get(), line);
    }
    // Put back while the handler is still registered, so no moment is left with the echo off and
    // nobody to restore it.
    SetConsoleMode(input.Get(), mode);
    if (secret) {
        SetConsoleCtrlHandler(RestoreModeOnBreak, FALSE);
        g_input = INVALID_HANDLE_VALUE;
        // The Enter that ended the secret was not echoed, so the cursor is still on the prompt's
        // line.
        WriteUtf8(output.Get(), "\r\n");
    }
    return result;
}
