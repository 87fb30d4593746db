// The wait cursor while the program works on something that takes a moment
// (a strong file's key derivation), put back when the object dies.
#pragma once

#include <windows.h>

class CWaitCursor {
  public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

  private:
    HCURSOR m_previous;
};
