#include "framework/ddx.h"

#include "framework/message_box.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

const char kPromptInteger[] = "Please enter an integer.";
const char kPromptIntegerRange[] = "Please enter an integer between %1 and %2.";
const char kPromptMaxChars[] = "Please enter no more than %1 characters.";

namespace {

// Sets a control's text only when it differs, as typing would leave it.
void SetTextIfChanged(HWND control, const std::string& text) {
    CWnd wnd;
    wnd.Attach(control);
    // Setting an edit's text moves its caret and sends change notifications, so equal text is left
    // alone.
    if (wnd.GetWindowText() != text)
        SetWindowTextA(control, text.c_str());
}

std::string ReadText(HWND control) {
    CWnd wnd;
    wnd.Attach(control);
    return wnd.GetWindowText();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A whole decimal integer, blanks allowed around it.
bool ParseInteger(const std::string& text, int& value) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const char* start = text.c_str() + at;
    if (*start == '\0')
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(start, &end, 10);
    // No digits leave `end` at `start`. A number such as 3000000000 fits the long long but not the
    // int, and is refused here.
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    // Only blanks may follow the digits: "12 " passes, "12a" does not.
    for (const char* p = end; *p; ++p)
        if (!IsBlank(*p))
            return false;
    // Written only on success, so refused input leaves the caller's old value in place.
    value = static_cast<int>(parsed);
    return true;
}

std::string Decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    m_hLastControl = ::GetDlgItem(m_hDlg, id);
    m_bEditLastControl = false;
    return m_hLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    // Must come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_hLastControl) {
        ::SetFocus(m_hLastControl);
        if (m_bEditLastControl)
            SendMessageW(m_hLastControl, EM_SETSEL, 0, -1);
    }
    m_bFailed = true;
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    if (dx.m_bFailed)
        return;
    HWND control = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate)
        value = ReadText(control);
    else
        SetTextIfChanged(control, value);
}

void DDX_Text(CDataExchange& dx, int id, SecretText& value) {
    if (dx.m_bFailed)
        return;
    HWND control = dx.PrepareEditCtrl(id);
    CWnd wnd;
    wnd.Attach(control);
    if (dx.m_bSaveAndValidate)
        value = wnd.GetSecretText();
    else if (!(wnd.GetSecretText() == value))
        wnd.SetSecretText(value);
}

void DDX_Text(CDataExchange& dx, int id, int& value) {
    if (dx.m_bFailed)
        return;
    HWND control = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) {
        if (!ParseInteger(ReadText(control), value)) {
            AfxMessageBox(kPromptInteger, MB_OK | MB_ICONEXCLAMATION);
            dx.Fail();
        }
    } else {
        SetTextIfChanged(control, Decimal(value));
    }
}

void DDV_MaxChars(CDataExchange& dx, std::string_view value, int count) {
    if (dx.m_bFailed || !dx.m_hLastControl)
        return;
    if (dx.m_bSaveAndValidate) {
        if (static_cast<int>(value.size()) > count) {
            std::string prompt = FormatMessageText(kPromptMaxChars, Decimal(count).c_str());
            AfxMessageBox(prompt.c_str(), MB_OK | MB_ICONEXCLAMATION);
            dx.Fail();
        }
        return;
    }
    char className[16] = {};
    GetClassNameA(dx.m_hLastControl, className, sizeof className);
    UINT limitMessage = lstrcmpiA(className, "ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
    SendMessageW(dx.m_hLastControl, limitMessage, count, 0);
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int minimum, int maximum) {
    if (dx.m_bFailed || !dx.m_bSaveAndValidate)
        return;
    if (value < minimum || value > maximum) {
        std::string prompt = FormatMessageText(kPromptIntegerRange, Decimal(minimum).c_str(),
                                               Decimal(maximum).c_str());
        AfxMessageBox(prompt.c_str(), MB_OK | MB_ICONEXCLAMATION);
        dx.Fail();
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    if (dx.m_bFailed)
        return;
    HWND control = dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        int shown = value >= 0 && value <= 2 ? value : 0;
        SendMessageW(control, BM_SETCHECK, shown, 0);
    }
}

void DDX_Radio(CDataExchange& dx, int id, int& value) {
    if (dx.m_bFailed)
        return;
    HWND control = dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate)
        value = -1;
    int index = 0;
    bool anyChecked = false;
    for (HWND button = control; button; ++index) {
        if (dx.m_bSaveAndValidate) {
            if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            anyChecked = anyChecked || index == value;
        }
        button = GetWindow(button, GW_HWNDNEXT);
        if (!button || (GetWindowLongW(button, GWL_STYLE) & WS_GROUP))
            break;
    }
    // Unchecking takes the tab stop from an automatic radio button: with none
    // selected the group keeps it on its first button, so Tab still reaches it.
    if (!dx.m_bSaveAndValidate && !anyChecked)
        SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | WS_TABSTOP);
}

void DDX_Control(CDataExchange& dx, int id, CWnd& control) {
    // Attaching happens on the first exchange, whatever its direction; later ones find the handle
    // set and leave it.
    if (dx.m_bFailed || control.m_hWnd)
        return;
    control.Attach(dx.PrepareCtrl(id));
}

void DDX_Control(CDataExchange& dx, int id, CSubclassWnd& control) {
    // The same guard keeps a repeated exchange from subclassing the window twice.
    if (dx.m_bFailed || control.m_hWnd)
        return;
    control.SubclassWindow(dx.PrepareCtrl(id));
}
