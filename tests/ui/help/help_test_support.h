// Shared pieces of the help tests: the user guide placed beside this test
// executable (or not), recorders that take the two help engines' places, the
// five windows with a Help button opened as the program opens them, keys
// pressed through a dialog's own message handling, and the help windows of
// this process.
#pragma once

#include "database/info_database.h"
#include "keeper/keeper_session.h"
#include "framework/app.h"
#include "help/context_ids.h"
#include "resource.h"
#include "support/dialog_pump.h"
#include "support/ui_test_support.h"
#include "support/win_help_calls.h"
#include "ui/change_password_dlg.h"
#include "ui/classic_notice_dlg.h"
#include "ui/find_dlg.h"
#include "ui/keyfolio_dlg.h"
#include "ui/passgen_dlg.h"
#include "ui/security_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace help_test {

inline std::string ProgramFolder() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    return path.substr(0, path.find_last_of("\\/"));
}

// Where the program looks for its guide: beside this executable.
inline std::string GuidePath() {
    return ProgramFolder() + "\\keyfolio.chm";
}

// The guide the build made beside the program (KEYFOLIO_BUILT_GUIDE is its
// path relative to this executable's folder).
inline std::string BuiltGuidePath() {
    std::string relative = KEYFOLIO_BUILT_GUIDE;
    for (char& c : relative)
        if (c == '/')
            c = '\\';
    return ProgramFolder() + "\\" + relative;
}

// The program the build made, with the guide beside it (KEYFOLIO_BUILT_PROGRAM
// is its path relative to this executable's folder).
inline std::string BuiltProgramPath() {
    std::string relative = KEYFOLIO_BUILT_PROGRAM;
    for (char& c : relative)
        if (c == '/')
            c = '\\';
    return ProgramFolder() + "\\" + relative;
}

inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What lies beside this executable under the guide's name while the object
// lives; nothing once it is gone.
class GuideBeside {
  public:
    enum Kind { Nothing, TheBuiltGuide, AFolder };

    explicit GuideBeside(Kind kind) {
        Clear();
        if (kind == TheBuiltGuide) {
            EXPECT_TRUE(CopyFileA(BuiltGuidePath().c_str(), GuidePath().c_str(), FALSE))
                << BuiltGuidePath();
        }
        if (kind == AFolder) {
            EXPECT_TRUE(CreateDirectoryA(GuidePath().c_str(), nullptr));
        }
    }
    ~GuideBeside() { Clear(); }
    GuideBeside(const GuideBeside&) = delete;
    GuideBeside& operator=(const GuideBeside&) = delete;

  private:
    static void Clear() {
        SetFileAttributesA(GuidePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(GuidePath().c_str());
        RemoveDirectoryA(GuidePath().c_str());
        EXPECT_FALSE(Exists(GuidePath())) << "left over: " << GuidePath();
    }
};

// Takes HTML Help's place: records every call and answers whether a help
// window came up.
class HtmlHelpCalls {
  public:
    explicit HtmlHelpCalls(bool windowComesUp = true) {
        test_services::SetHtmlHelpHandler(
            [this, windowComesUp](const test_services::HtmlHelpCall& c) {
                calls.push_back(c);
                return windowComesUp;
            });
    }
    ~HtmlHelpCalls() { test_services::SetHtmlHelpHandler(nullptr); }
    HtmlHelpCalls(const HtmlHelpCalls&) = delete;
    HtmlHelpCalls& operator=(const HtmlHelpCalls&) = delete;

    std::vector<test_services::HtmlHelpCall> calls;
};

// WinHelp's stand-in, and the modal loop's handling of waiting messages.
using ui_test::PumpThroughDialog;
using ui_test::WinHelpCalls;

// A key pressed and released on the window with the focus, through the
// dialog's message handling; with `alt`, as a system key with Alt held.
inline void PressKey(CDialog& dialog, WPARAM key, bool alt = false) {
    UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1 << 29) : 0);
    LPARAM up = down | (3u << 30);
    HWND target = GetFocus() ? GetFocus() : dialog.m_hWnd;
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
    PumpThroughDialog(dialog);
}

// Logs in with the empty password: accepted on a path with no file.
inline void LoginWithEmptyPassword(CDialog& security) {
    ui_test::TypeMasterPassword(security.m_hWnd, "");
    ui_test::Click(security.m_hWnd, IDOK);
}

// One of the program's windows with a Help button, open (modeless) as the
// program shows it: the main window as the application's main window, logged
// in on a database path with no file yet; the others on their own.
struct OpenWindow {
    std::unique_ptr<CDialog> dialog;
    KeeperSession database; // the Security dialog's
    ui_test::TempFolder folder;
    ui_test::ModalDialogs modals;

    ~OpenWindow() {
        if (AfxGetApp()->m_pMainWnd == dialog.get())
            AfxGetApp()->m_pMainWnd = nullptr;
    }
    HWND Hwnd() const { return dialog->m_hWnd; }
};

struct WindowKind {
    const char* name;
    DWORD context;    // what its Help button asks for: its number in the guide's map
    bool mainWindow;  // owns the help window
    int focusForAltH; // the control that has the focus when Alt+H is pressed
    std::function<std::unique_ptr<CDialog>(OpenWindow&)> make;
};

inline const std::vector<WindowKind>& Windows() {
    static const std::vector<WindowKind> kinds = {
        {"main window", IDH_MAIN_WINDOW, true, IDC_HINT,
         [](OpenWindow& open) {
             auto dialog = std::make_unique<CKeyfolioDlg>();
             dialog->m_strDataFile = open.folder.Path("keyfolioinfo.dat");
             AfxGetApp()->m_pMainWnd = dialog.get();
             open.modals.Then(LoginWithEmptyPassword);
             return std::unique_ptr<CDialog>(std::move(dialog));
         }},
        {"generator", IDH_GENERATOR, false, IDC_PASSGEN_LENGTH,
         [](OpenWindow&) { return std::unique_ptr<CDialog>(std::make_unique<CPassgenDlg>()); }},
        {"Security", IDH_SECURITY, false, IDC_SECURITY_PASSWORD,
         [](OpenWindow& open) {
             auto dialog = std::make_unique<CSecurityDlg>();
             dialog->m_pSession = &open.database;
             open.database.SetPath(open.folder.Path("keyfolioinfo.dat"));
             return std::unique_ptr<CDialog>(std::move(dialog));
         }},
        {"Change Password", IDH_CHANGE_PASSWORD, false, IDC_NEW_PASSWORD,
         [](OpenWindow&) {
             return std::unique_ptr<CDialog>(std::make_unique<CChangePasswordDlg>());
         }},
        {"Classic Protection", IDH_CLASSIC_NOTICE, false, IDC_CLASSIC_DONT_ASK,
         [](OpenWindow& open) {
             return std::unique_ptr<CDialog>(std::make_unique<CClassicNoticeDlg>(
                 nullptr, open.folder.Path("keyfolioinfo.dat")));
         }},
        {"Find", IDH_FIND, false, IDC_FIND_TEXT,
         [](OpenWindow& open) {
             return std::unique_ptr<CDialog>(
                 std::make_unique<CFindDlg>(nullptr, open.database.Database()));
         }},
    };
    return kinds;
}

// Opens `kind` and lets its start-up messages run (the main window's login).
inline void Open(const WindowKind& kind, OpenWindow& open) {
    open.dialog = kind.make(open);
    ASSERT_TRUE(open.dialog->Create());
    PumpThroughDialog(*open.dialog);
    EXPECT_EQ(open.modals.Unexpected(), 0);
}

// How a Help button is pressed. `asked` tells whether help has been asked
// for since the window opened.
struct Press {
    const char* name;
    std::function<void(const WindowKind&, OpenWindow&, const std::function<bool()>& asked)> press;
};

// A click; or Alt+H from a field of the window. In the main window "&Hint:"
// shares the letter, so Alt+H from the Hint field may only move the focus to
// the Help button without pressing it; Enter then presses it.
inline const std::vector<Press>& Presses() {
    static const std::vector<Press> presses = {
        {"click",
         [](const WindowKind&, OpenWindow& open, const std::function<bool()>&) {
             ui_test::Click(open.Hwnd(), IDC_HELP_BUTTON);
         }},
        {"Alt+H",
         [](const WindowKind& kind, OpenWindow& open, const std::function<bool()>& asked) {
             SetFocus(GetDlgItem(open.Hwnd(), kind.focusForAltH));
             PressKey(*open.dialog, 'H', /*alt=*/true);
             if (kind.mainWindow && !asked() &&
                 GetFocus() == GetDlgItem(open.Hwnd(), IDC_HELP_BUTTON))
                 PressKey(*open.dialog, VK_RETURN);
         }},
    };
    return presses;
}

struct HelpWindowSearch {
    DWORD process;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectHelpWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<HelpWindowSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (process == search->process && lstrcmpA(className, "HH Parent") == 0)
        search->found.push_back(window);
    return TRUE;
}

// The top-level windows of class "HH Parent" (HTML Help's frame) of
// `process`, this one when none is given.
inline std::vector<HWND> HelpWindows(DWORD process = GetCurrentProcessId()) {
    HelpWindowSearch search{process, {}};
    EnumWindows(&CollectHelpWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

} // namespace help_test
