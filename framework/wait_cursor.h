// The wait cursor while the program works on something that takes a moment
// (a strong file's key derivation), put back when the object dies. While one
// lives, a dialog that is disabled under another (the window that shows the
// work's progress) shows the wait cursor too (dialog.cpp).
#pragma once

#include <windows.h>

class CWaitCursor {
  public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) { ++s_alive; }
    ~CWaitCursor() {
        --s_alive;
        SetCursor(m_previous);
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // True while a wait cursor object lives (on the window's thread).
    static bool Showing() { return s_alive > 0; }

    // For long work that handles no messages for a while (before its
    // progress shows), called every so often: makes the wait cursor show
    // over the window the pointer is over now. Windows changes the cursor
    // at once; Wine changes it over the window it last saw the pointer in,
    // which may be a dialog just closed, and shows it over the window under
    // the pointer only once it has looked at the pointer's moves since. This
    // has them looked at (the mouse messages waiting stay in the queue, for
    // the work's own handling) and sets the cursor again.
    static void ShowOverPointer() {
        if (!Showing())
            return;
        MSG message;
        PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD);
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }

  private:
    HCURSOR m_previous;
    inline static int s_alive = 0;
};
