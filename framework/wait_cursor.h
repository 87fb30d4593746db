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

  private:
    HCURSOR m_previous;
    inline static int s_alive = 0;
};
