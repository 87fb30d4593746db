#include "cli/system_text.h"

#include "code_page.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        // No UTF-16 form to be had: the run-time's, in the ANSI code page.
        for (int i = 1; i < argc; ++i) {
            std::string utf8;
            CodePageToUtf8(argv[i], utf8);
            arguments.push_back(utf8);
        }
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        // A length of -1 makes the count include the terminating zero: "é" gives 3, two bytes and
        // the zero.
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length > 0) {
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), length, nullptr, nullptr);
            utf8.pop_back(); // the terminating zero
        }
        // An argument that fails to convert is kept as an empty one, so those after it hold their
        // positions.
        arguments.push_back(utf8);
    }
    // CommandLineToArgvW returns one block for the array and its strings, so a single call frees
    // both.
    LocalFree(wide);
    return arguments;
}

bool SystemPath(const std::string& path, std::string& systemPath) {
    systemPath.clear();
    return Utf8ToCodePage(path, systemPath) == CodePageConversion::Ok;
}

std::string ShownPath(const std::string& systemPath) {
    std::string utf8;
    if (!CodePageToUtf8(systemPath, utf8)) {
        return systemPath;
    }
    return utf8;
}

std::string FullPath(const std::string& path) {
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 1) {
        return path;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(), length);
    const DWORD needed = GetFullPathNameW(wide.data(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::vector<wchar_t> full(needed);
    const DWORD got = GetFullPathNameW(wide.data(), needed, full.data(), nullptr);
    if (got == 0 || got >= needed) {
        return path;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(got), nullptr,
                                          0, nullptr, nullptr);
    if (bytes <= 0) {
        return path;
    }
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(got), utf8.data(), bytes, nullptr,
                        nullptr);
    return utf8;
}

bool WindowsFileNames() {
    return true;
}

const char* OutputLineEnd() {
    return "\r\n";
}
