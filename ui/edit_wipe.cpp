#include "ui/edit_wipe.h"

#include "secure_zero.h"

#include <algorithm>
#include <string>

namespace {

// The most characters written over beyond the text itself: the field's own
// limit, up to this (every masked field of the program takes fewer).
const int kMostCovered = 1024;
// The edit control's buffers (the text's and the undo buffer) grow in steps
// of this many characters, the room for the closing zero included.
const int kGrowStep = 16;

} // namespace

void WipeEditText(HWND edit) {
    if (!edit || !IsWindow(edit))
        return;
    const int length = GetWindowTextLengthW(edit);
    const int limit = static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    const int cover = std::max(length, std::min(limit, kMostCovered));
    // Filler of every length one short of a step, growing: each fits the
    // buffers as they are until it outgrows them, so every character they
    // held (the text, what lies after its end, the undo buffer's text) is
    // written over where it lies before either buffer is moved. Each filler
    // is cut with undo allowed, which copies it over the undo buffer.
    std::wstring filler;
    for (int size = kGrowStep - 1;; size += kGrowStep) {
        filler.assign(static_cast<std::size_t>(size), L'*');
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(filler.c_str()));
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
        if (size >= cover)
            break;
    }
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
}

void SetEditText(HWND edit, const char* text) {
    if (!edit)
        return;
    if (!text || !*text) {
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        return;
    }
    // Through the wide path, from a copy that is cleared: the system's own
    // conversion would leave one in memory it frees uncleared.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
}

void ReplaceEditText(HWND edit, const char* text) {
    WipeEditText(edit);
    SetEditText(edit, text);
}
