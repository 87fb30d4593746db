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
#include "support/clipboard.h"
#include "support/ui_test_support.h"
#include "ui/password_edit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace password_test {

using namespace ui_test::clipboard;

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
