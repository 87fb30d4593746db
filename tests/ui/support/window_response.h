// Whether a window's thread is still serving it, asked from another thread
// while that one is busy (a key derivation, a long import): for the tests
// that a window keeps answering and repainting. Each wait is bounded
// generously, to catch a window that does not, never to time it.
#pragma once

#include <windows.h>

namespace ui_test {

// True when `window`'s thread answers a message sent to it.
inline bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
}

// True once `window`, invalidated here, has been painted again by its thread.
inline bool Repaints(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    for (int i = 0; i < 3000; ++i) {
        if (!GetUpdateRect(window, nullptr, FALSE))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace ui_test
