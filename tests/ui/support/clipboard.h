// The clipboard as the tests read and set it: CF_TEXT, the registered
// formats that keep a copy out of the history, and nothing at all.
#pragma once

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ui_test::clipboard {

// The clipboard's text up to its first zero byte, or nothing when it has none.
inline std::optional<std::string> ClipboardText() {
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            text = std::string(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Every byte of the clipboard's CF_TEXT block, as long as the block is.
inline std::optional<std::string> ClipboardBytes() {
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            bytes = std::string(chars, GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

// The DWORD held in a registered format, or nothing when the format is absent.
inline std::optional<DWORD> ClipboardDword(const char* formatName) {
    UINT format = RegisterClipboardFormatA(formatName);
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<DWORD> value;
    if (HANDLE data = GetClipboardData(format)) {
        if (GlobalSize(data) >= sizeof(DWORD)) {
            if (const void* bytes = GlobalLock(data)) {
                value = *static_cast<const DWORD*>(bytes);
                GlobalUnlock(data);
            }
        } else {
            value = 0;
        }
    }
    CloseClipboard();
    return value;
}

inline bool ClipboardHas(const char* formatName) {
    return IsClipboardFormatAvailable(RegisterClipboardFormatA(formatName)) != FALSE;
}

// Replaces the clipboard's content with `text`, owned by no window.
inline void PutClipboardText(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

inline void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

} // namespace ui_test::clipboard
