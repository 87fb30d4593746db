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

// A watched field: its own procedure before the watch, and the longest text
// it has held since it was watched or last wiped.
const wchar_t kWatchProperty[] = L"Keyfolio.EditLength";
struct EditWatch {
    WNDPROC previous = nullptr;
    int longest = 0;
};

EditWatch* WatchOf(HWND edit) {
    return static_cast<EditWatch*>(GetPropW(edit, kWatchProperty));
}

LRESULT CALLBACK WatchingProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    EditWatch* watch = WatchOf(edit);
    if (!watch)
        return DefWindowProcW(edit, message, wParam, lParam);
    const WNDPROC previous = watch->previous;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(edit, kWatchProperty);
        delete watch;
        return CallWindowProcW(previous, edit, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcW(previous, edit, message, wParam, lParam);
    // Whatever the message was, the text may have changed (typed, pasted,
    // set, undone): its length now is asked of the control itself.
    const int length = static_cast<int>(CallWindowProcW(previous, edit, WM_GETTEXTLENGTH, 0, 0));
    if (EditWatch* still = WatchOf(edit))
        still->longest = std::max(still->longest, length);
    return result;
}

} // namespace

void WatchEditLength(HWND edit) {
    if (!edit || !IsWindow(edit) || WatchOf(edit))
        return;
    auto* watch = new EditWatch;
    watch->longest = GetWindowTextLengthW(edit);
    if (!SetPropW(edit, kWatchProperty, watch)) {
        delete watch;
        return;
    }
    watch->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProc)));
    if (!watch->previous) {
        RemovePropW(edit, kWatchProperty);
        delete watch;
    }
}

void WipeEditText(HWND edit) {
    if (!edit || !IsWindow(edit))
        return;
    const int length = GetWindowTextLengthW(edit);
    const int limit = static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    EditWatch* const watch = WatchOf(edit);
    const int cover = std::max(length, watch ? watch->longest : std::min(limit, kMostCovered));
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
    // Everything it held is filler now: the fillers' length is no text's.
    if (EditWatch* still = WatchOf(edit))
        still->longest = 0;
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
