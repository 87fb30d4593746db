// The window side of the database's two places that touch the user
// interface: its messages become message boxes, and its description list is
// the description combo box.
#pragma once

#include "database/ui_hooks.h"
#include "framework/message_box.h"

#include <windows.h>

// Shows the database's messages with the warning icon and an OK button.
class CMessageBoxSink : public CMessageSink {
  public:
    void ShowMessage(unsigned stringId) override {
        AfxMessageBox(stringId, MB_OK | MB_ICONEXCLAMATION);
    }
};

// Fills a combo box's list; the box sorts it itself.
class CComboDescriptionList : public CDescriptionList {
  public:
    explicit CComboDescriptionList(HWND comboBox) : m_comboBox(comboBox) {}
    void ResetContent() override { SendMessageA(m_comboBox, CB_RESETCONTENT, 0, 0); }
    void AddString(const char* text) override {
        SendMessageA(m_comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }

  private:
    HWND m_comboBox;
};
