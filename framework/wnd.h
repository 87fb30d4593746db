// Thin wrappers over window handles: a window (CWnd), the standard controls
// the program uses, and a window whose messages pass through a class of ours
// first (CSubclassWnd). None of them owns its window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "secret_text.h"

#include <string>

class CWnd {
  public:
    virtual ~CWnd() = default;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }

    std::string GetWindowText() const;
    // The window's text for a secret (a password field): read into memory
    // that is cleared when the text goes.
    SecretText GetSecretText() const;
    // Sets a secret as the window's text, from a copy that is cleared.
    void SetSecretText(const SecretText& text) const;
    // False when the window's text holds a character that the active ANSI
    // code page cannot hold (GetWindowText would give a '?' or a look-alike
    // in its place).
    bool TextFitsCodePage() const;
    void SetWindowText(const std::string& text) const { ::SetWindowTextA(m_hWnd, text.c_str()); }
    BOOL EnableWindow(BOOL enable) const { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    HWND SetFocus() const { return ::SetFocus(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
};

class CButton : public CWnd {
  public:
    HBITMAP SetBitmap(HBITMAP bitmap) const {
        return reinterpret_cast<HBITMAP>(
            SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};

class CStatic : public CWnd {
  public:
    HBITMAP SetBitmap(HBITMAP bitmap) const {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};

class CComboBox : public CWnd {
  public:
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // The text of list item `index`; empty for an index outside the list.
    std::string GetLBText(int index) const;
    int SelectString(int start, const std::string& text) const {
        return static_cast<int>(
            SendMessage(CB_SELECTSTRING, start, reinterpret_cast<LPARAM>(text.c_str())));
    }
    int FindStringExact(int start, const std::string& text) const {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, start, reinterpret_cast<LPARAM>(text.c_str())));
    }
    int DeleteString(int index) const {
        return static_cast<int>(SendMessage(CB_DELETESTRING, index));
    }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    void ResetContent() const { SendMessage(CB_RESETCONTENT); }
    int AddString(const char* text) const {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    void LimitText(int chars) const { SendMessage(CB_LIMITTEXT, chars); }
};

class CSpinButtonCtrl : public CWnd {
  public:
    void SetRange(int lower, int upper) const {
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
    }
};

class CToolTipCtrl : public CWnd {
  public:
    ~CToolTipCtrl() override;
    // Creates the tooltip control owned by `owner`, the common controls
    // loaded first when they are not yet (common_controls.h).
    bool Create(HWND owner);
    // Adds a tool identified by the window `tool` itself (no rectangle, no
    // number), so the control does not subclass it.
    bool AddTool(HWND tool, const char* text) const;
    void Activate(bool active) const { SendMessage(TTM_ACTIVATE, active ? TRUE : FALSE); }
    void RelayEvent(const MSG* message) const {
        SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
    }

  private:
    HWND m_hOwner = nullptr;
};

// A control whose messages reach WindowProc first; DefWindowProc hands them
// on to the control's own procedure.
class CSubclassWnd : public CWnd {
  public:
    ~CSubclassWnd() override;
    bool SubclassWindow(HWND hwnd);
    void UnsubclassWindow();

  protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_pfnPrevious = nullptr;
};
