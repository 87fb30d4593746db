// Helpers for the window tests: the real dialogs are created in-process from
// the real templates and driven with the messages a user's actions produce;
// message boxes and nested modal dialogs are answered through the tests' own
// system services (test_services.h).
#pragma once

#include "framework/dialog.h"
#include "support/test_services.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui_test {

// Handles every message waiting for this thread (posted messages included).
void PumpMessages();

// Control texts and states.
std::string Text(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Checked(HWND dialog, int id);
// Sets a control's text by program (WM_SETTEXT): edits report EN_CHANGE.
void SetText(HWND dialog, int id, const std::string& text);
// Replaces an edit's (or a combo box's edit's) text as typing would: selects
// everything and sends each character as WM_CHAR; limits apply as they do for
// the user, and the control sends its change notifications.
void Type(HWND dialog, int id, const std::string& text);
// Types `text` as the master password into the Security dialog `security`:
// where there is no file yet (its second field shown), into both fields.
void TypeMasterPassword(HWND security, const std::string& text);
// Presses a button as a click would (BM_CLICK); a disabled button, which a
// user cannot press, is left alone.
void Click(HWND dialog, int id);
// The items of a combo box's list, in list order.
std::vector<std::string> ListItems(HWND dialog, int id);

// Answers message boxes in place of the user: each box takes the next answer
// given to Answer (IDOK when none is left) and is recorded.
class MessageBoxes {
  public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes& Answer(int answer);
    // String numbers of the boxes shown so far (0 for a framework prompt).
    std::vector<UINT> Ids() const;
    const std::vector<test_services::MessageBoxCall>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

  private:
    std::deque<int> m_answers;
    std::vector<test_services::MessageBoxCall> m_calls;
};

// Acts on dialogs that the code under test runs modally: each opened dialog
// gets the next action (which must end it, e.g. with a click); a dialog with
// no action left is cancelled and counted as unexpected.
class ModalDialogs {
  public:
    using Action = std::function<void(CDialog&)>;
    ModalDialogs();
    ~ModalDialogs();
    ModalDialogs& Then(Action action);
    // Forgets the actions no dialog has taken yet (a dialog that did not
    // come after all).
    void DropActions() { m_actions.clear(); }
    // Makes the wait for a key derivation (IDD_KEY_WAIT) take actions as
    // every other dialog does; otherwise it is left to end by itself and not
    // recorded.
    ModalDialogs& DriveKeyWait() {
        m_bDriveKeyWait = true;
        return *this;
    }
    // Template numbers of the dialogs that opened, in order.
    const std::vector<UINT>& Opened() const { return m_opened; }
    int Unexpected() const { return m_unexpected; }

  private:
    std::deque<Action> m_actions;
    std::vector<UINT> m_opened;
    int m_unexpected = 0;
    bool m_bDriveKeyWait = false;
};

// A folder of its own for a test's files, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// The application's settings file (CWinApp::GetProfilePath: keyfolio.ini in
// the user's folder for Keyfolio's settings, unless a test gave folders of
// its own), written and read directly, once the application has taken over
// the settings that earlier versions left (so they do not come back over
// what a test wrote). Texts are UTF-8.
// Removes a section of the settings file.
void ClearProfileSection(const char* section);
// Removes one key of a section.
void ClearProfileKey(const char* section, const char* key);
// Writes `value` as the text of `key`, making the file's folder when missing.
void WriteProfile(const char* section, const char* key, const char* value);
std::string ReadProfile(const char* section, const char* key);
// While it lives, `key` of `section` holds `value`; the key's earlier value
// (or its absence) comes back when it dies.
class ScopedProfileValue {
  public:
    ScopedProfileValue(const char* section, const char* key, const char* value);
    ~ScopedProfileValue();
    ScopedProfileValue(const ScopedProfileValue&) = delete;
    ScopedProfileValue& operator=(const ScopedProfileValue&) = delete;

  private:
    std::string m_section, m_key;
    std::wstring m_previous;
    bool m_existed = false;
};
// The settings that keep the notice about classic files away, for the tests
// whose fixtures are classic files but which are about something else: the
// notice has tests of its own (main_workflow/classic_notice_test.cpp).
struct WithoutClassicNotice {
    ScopedProfileValue notice{"Security", "ClassicNotice", "0"};
};
// The window's place on the screen.
inline RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The work area of the main monitor.
inline RECT WorkArea() {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// `utf8` in UTF-16, for the system's wide functions.
std::wstring WideText(const std::string& utf8);

} // namespace ui_test
