// Shared pieces of the main window's start-up tests: the real main window
// created modeless from template 102, made the application's main window as
// start-up makes it, with the master-password request answered by the empty
// password on a database path with no file yet; a message loop that hands
// every message to the window's PreTranslateMessage first, as the modal loop
// does; and the window's saved position in "keyfolio.ini".
#pragma once

#include "framework/app.h"
#include "resource.h"
#include "support/dialog_pump.h"
#include "support/pixels.h"
#include "support/ui_test_support.h"
#include "ui/keyfolio_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace main_window_test {

// Logs in with the empty password: accepted on a path with no file.
inline void LoginWithEmptyPassword(CDialog& security) {
    ui_test::TypeMasterPassword(security.m_hWnd, "");
    ui_test::Click(security.m_hWnd, IDOK);
}

// The modal loop's handling of waiting messages.
using ui_test::PumpThroughDialog;

// A key pressed and released on `target` (the window with the focus), through
// the dialog's message loop.
inline void PressKey(CDialog& dialog, HWND target, WPARAM key) {
    UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
    PumpThroughDialog(dialog);
}

// The edit control that takes the typing of control `id` (the description
// box's own edit for the combo box).
inline HWND TypingWindow(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (id == IDC_DESCRIPTION && GetComboBoxInfo(control, &info) && info.hwndItem)
        return info.hwndItem;
    return control;
}

// The saved position, or nothing when a key is missing.
struct SavedPosition {
    std::optional<int> x, y;
};

inline SavedPosition ReadSavedPosition() {
    SavedPosition saved;
    std::string x = ui_test::ReadProfile("Location", "X");
    std::string y = ui_test::ReadProfile("Location", "Y");
    if (!x.empty())
        saved.x = std::stoi(x);
    if (!y.empty())
        saved.y = std::stoi(y);
    return saved;
}

inline void WriteSavedPosition(int x, int y) {
    ui_test::WriteProfile("Location", "X", std::to_string(x).c_str());
    ui_test::WriteProfile("Location", "Y", std::to_string(y).c_str());
}

using ui_test::WindowRect;
using ui_test::WorkArea;

// Creates `dialog` on `dataFile` as start-up runs it (the application's main
// window) and lets the posted master-password request run, answered through
// `modals` with the empty password. `login` false leaves the request waiting
// in the queue.
inline HWND OpenMainWindow(CKeyfolioDlg& dialog, ui_test::ModalDialogs& modals,
                           const std::string& dataFile, bool login = true) {
    dialog.m_strDataFile = dataFile;
    AfxGetApp()->m_pMainWnd = &dialog;
    if (login)
        modals.Then(LoginWithEmptyPassword);
    EXPECT_TRUE(dialog.Create());
    if (login)
        PumpThroughDialog(dialog);
    return dialog.m_hWnd;
}

// A main window of a test's own beside the fixture's; the application forgets
// it when it goes.
struct OtherMainWindow {
    CKeyfolioDlg dialog;
    ~OtherMainWindow() {
        if (AfxGetApp()->m_pMainWnd == &dialog)
            AfxGetApp()->m_pMainWnd = nullptr;
    }
};

// The fixture: a main window on a database path in a fresh folder, message
// boxes and modal dialogs answered by the test. The settings section
// "Location" is cleared first; a test that wants a saved position writes it
// before opening.
class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::ClearProfileSection("Location"); }
    void TearDown() override {
        // The application forgets the window before it goes, as start-up does.
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    HWND Open(bool login = true) {
        m_hwnd = OpenMainWindow(m_dialog, m_modals, m_folder.Path("keyfolioinfo.dat"), login);
        if (login) {
            EXPECT_EQ(m_modals.Opened(), std::vector<UINT>{IDD_SECURITY});
        }
        return m_hwnd;
    }

    // Opens another main window on the same path (no file is ever written).
    HWND Open(OtherMainWindow& other) {
        return OpenMainWindow(other.dialog, m_modals, m_folder.Path("keyfolioinfo.dat"));
    }

    bool Closed() const { return m_dialog.HasEnded() && !IsWindow(m_hwnd); }

    ui_test::TempFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_modals;
    CKeyfolioDlg m_dialog;
    HWND m_hwnd = nullptr;
};

} // namespace main_window_test
