#include "cli/console_io.h"

#include <windows.h>

#include <vector>

namespace {

// Writes the characters of `text` to a console window: its own code page
// has nothing to do with the text's.
bool WriteToConsole(HANDLE handle, std::string_view text) {
    DWORD mode = 0;
    // GetConsoleMode fails for a handle that is not a console, which is how a file or pipe is
    // recognised.
    if (!GetConsoleMode(handle, &mode)) {
        return false;
    }
    // MultiByteToWideChar reports an error for a length of zero, so an empty text counts as
    // written here.
    if (text.empty()) {
        return true;
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return false;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    DWORD written = 0;
    const BOOL ok =
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(length), &written, nullptr);
    // The text may hold a password, so the wide copy is overwritten before its memory is freed.
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return ok != FALSE;
}

} // namespace

void WriteStandardStream(std::string_view text, bool toError) {
    const HANDLE handle = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    if (WriteToConsole(handle, text)) {
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        text.remove_prefix(written);
    }
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

InputByte ReadStandardInputByte(char& byte) {
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return InputByte::Ended;
    }
    DWORD got = 0;
    if (!ReadFile(handle, &byte, 1, &got, nullptr)) {
        // A pipe whose writer has gone reads as its end.
        return GetLastError() == ERROR_BROKEN_PIPE ? InputByte::Ended : InputByte::Failed;
    }
    // A read that succeeds with no byte marks the end of a file.
    return got == 1 ? InputByte::Ok : InputByte::Ended;
}
