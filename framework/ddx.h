// Data exchange between a dialog's controls and its members. Writing to the
// controls (m_bSaveAndValidate false) sets limits; reading back validates, and
// on a failure shows the prompt, puts the focus on the field (its text
// selected) and stops: every later call of the same exchange does nothing.
#pragma once

#include "framework/wnd.h"

#include <string>
#include <string_view>

class CDataExchange {
  public:
    // An exchange with the controls of the dialog window `dialog`.
    CDataExchange(HWND dialog, bool saveAndValidate)
        : m_hDlg(dialog), m_bSaveAndValidate(saveAndValidate) {}

    HWND m_hDlg;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;

    // Makes control `id` the one that later rules and a failure refer to.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control (selecting an edit's text) and stops
    // the exchange.
    void Fail();

    HWND m_hLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// The control's text and a text member.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// The same for a secret (a password field's text).
void DDX_Text(CDataExchange& dx, int id, SecretText& value);
// The control's text as a decimal integer; reading a text that is not one
// shows "Please enter an integer.".
void DDX_Text(CDataExchange& dx, int id, int& value);
// Writing: limits the last control to `count` characters. Reading: a longer
// text shows "Please enter no more than %1 characters.".
void DDV_MaxChars(CDataExchange& dx, std::string_view value, int count);
inline void DDV_MaxChars(CDataExchange& dx, const SecretText& value, int count) {
    DDV_MaxChars(dx, value.View(), count);
}
// Reading: a value outside minimum..maximum shows "Please enter an integer
// between %1 and %2.".
void DDV_MinMaxInt(CDataExchange& dx, int value, int minimum, int maximum);
// A check box's state (0, 1, 2); a value outside 0..2 is shown unticked.
void DDX_Check(CDataExchange& dx, int id, int& value);
// A radio group starting at control `id`: the index of the selected button in
// template order, -1 for none. With none selected the first button keeps its
// tab stop, so the group stays reachable with Tab.
void DDX_Radio(CDataExchange& dx, int id, int& value);
// Attaches `control` to control `id` on the first exchange.
void DDX_Control(CDataExchange& dx, int id, CWnd& control);
// Subclasses control `id` with `control` on the first exchange.
void DDX_Control(CDataExchange& dx, int id, CSubclassWnd& control);

// The framework's prompts.
extern const char kPromptInteger[];
extern const char kPromptIntegerRange[];
extern const char kPromptMaxChars[];
