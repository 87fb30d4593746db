// A small stand-in for the main window in the password field's tests: the
// main window's template (102) with its password field (1003) subclassed as
// CPasswordEdit, counting the field's change notifications as the main window
// would see them. The field's menu is answered by the test: the menu is
// initialised as the menu loop does, the enabled state of each item is
// recorded, and the chosen item, when enabled, reaches the field as the menu
// loop's WM_COMMAND.
#pragma once

#include "framework/ddx.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/password_edit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace password_test {

// One opening of the field's menu as the test saw it.
struct MenuSeen {
    POINT screen{};
    std::vector<UINT> ids;     // item ids in menu order, 0 for separators
    std::vector<bool> enabled; // per item, after WM_INITMENUPOPUP
    bool Enabled(UINT id) const {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return enabled[i];
        return false;
    }
};

class ScriptedPasswordEdit : public CPasswordEdit {
  public:
    std::vector<MenuSeen> menus;
    UINT choice = 0; // the item to choose at the next opening, 0 for none

  protected:
    void TrackMenu(HMENU popup, POINT screen) override {
        SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
        MenuSeen seen;
        seen.screen = screen;
        int count = GetMenuItemCount(popup);
        for (int i = 0; i < count; ++i) {
            UINT state = GetMenuState(popup, i, MF_BYPOSITION);
            seen.ids.push_back(state & MF_SEPARATOR ? 0 : GetMenuItemID(popup, i));
            seen.enabled.push_back((state & (MF_GRAYED | MF_DISABLED)) == 0);
        }
        UINT chosen = choice;
        choice = 0;
        if (chosen && seen.Enabled(chosen))
            PostMessage(WM_COMMAND, chosen, 0);
        menus.push_back(seen);
    }
};

class FieldHost : public CMappedDialog<FieldHost> {
  public:
    FieldHost() : CMappedDialog<FieldHost>(IDD_KEYFOLIO_DIALOG) {}

    static std::span<const MessageMapEntry<FieldHost>> MessageMap() {
        static const MessageMapEntry<FieldHost> entries[] = {
            OnCommandEntry(IDC_PASSWORD, EN_CHANGE, &FieldHost::OnPasswordChange),
        };
        return entries;
    }
    void OnPasswordChange() { ++changes; }

    ScriptedPasswordEdit field;
    int changes = 0;

  protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, IDC_PASSWORD, field); }
};

// Clipboard helpers.
inline std::optional<std::string> ClipboardText() {
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            text = std::string(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Every byte of the clipboard's CF_TEXT block, as long as the block is.
inline std::optional<std::string> ClipboardBytes() {
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            bytes = std::string(chars, GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

// The DWORD held in a registered format, or nothing when the format is absent.
inline std::optional<DWORD> ClipboardDword(const char* formatName) {
    UINT format = RegisterClipboardFormatA(formatName);
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<DWORD> value;
    if (HANDLE data = GetClipboardData(format)) {
        if (GlobalSize(data) >= sizeof(DWORD)) {
            if (const void* bytes = GlobalLock(data)) {
                value = *static_cast<const DWORD*>(bytes);
                GlobalUnlock(data);
            }
        } else {
            value = 0;
        }
    }
    CloseClipboard();
    return value;
}

inline bool ClipboardHas(const char* formatName) {
    return IsClipboardFormatAvailable(RegisterClipboardFormatA(formatName)) != FALSE;
}

// Replaces the clipboard's content with `text`, owned by no window.
inline void PutClipboardText(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

inline void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

inline std::pair<DWORD, DWORD> Selection(HWND field) {
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// The right button pressed at client point (x, y). Its release is left out:
// the menu loop takes it while the menu is open.
inline void RightClick(HWND field, int x, int y) {
    SendMessageA(field, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

} // namespace password_test
