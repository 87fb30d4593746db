// Shared pieces of the main window's editing-workflow tests: the main window
// opened modeless on a database file of its own (the Security dialog that it
// runs at start answered through the modal-dialog seam), a snapshot of what
// the window shows and of its workflow members, the invariants that hold
// after every event, scripted sessions checked step by step, and the file
// read back through a database of its own.
#pragma once

#include "database/info_database.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/keyfolio_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace workflow_test {

// The texts of the entry fields, in the window's order.
struct Texts {
    std::string user{}, password{}, hint{}, url{}, comments{};
    bool operator==(const Texts&) const = default;
};

struct Entry {
    std::string description;
    Texts texts;
    bool operator==(const Entry&) const = default;
};

// Two stored entries: one with a URL, one without; blanks around a password,
// a comment of two lines.
const Entry kBank = {"Bank", {"alice", "s3cret", "pet", "http://bank.example", "savings"}};
const Entry kMail = {"Mail", {"bob", "  two blanks  ", "", "", "line one\r\nline two"}};

// What the window shows, and its workflow members. `buttons` lists the
// enabled ones among Launch (L), Save (S), Cancel (C) and Delete (D), in that
// order. `entry` is the description held by m_pCurrentEntry (none: no current
// entry). `selected` is the text of the list item selected in the
// description box ("" when none); a step that expects none leaves it
// unchecked. A closed window shows nothing else.
struct Shown {
    std::string box{};
    bool fields = false;
    Texts texts{};
    std::string buttons{};
    bool isNew = false;
    bool modified = false;
    std::string current{};
    std::optional<std::string> entry{};
    std::optional<std::string> selected{};
    bool closed = false;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* os);
void PrintTo(const Entry& entry, std::ostream* os);

// The window after the master password has been given: a new entry, nothing
// typed.
Shown StartState();
// The window showing stored entry `entry`, nothing changed.
Shown StoredState(const Entry& entry);
// Nothing shown: the fields disabled and empty, with `box` in the
// description box.
Shown NothingState(const std::string& box = "");
// A closed window.
Shown ClosedState();

// Writes the database file at `path` under `password` with `entries`,
// through a database of its own.
void MakeFile(const std::string& path, const std::string& password,
              const std::vector<Entry>& entries);

// The file at `path` read by a fresh database under `password`.
struct FileContent {
    bool loaded = false;
    bool matches = false;
    std::vector<Entry> entries; // in the order of lower-cased descriptions
};
FileContent ReadFile(const std::string& path, const std::string& password);
// Every entry `database` holds, in the order of lower-cased descriptions.
std::vector<Entry> EntriesOf(const CInfoDatabase& database);

std::vector<unsigned char> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
void SetReadOnly(const std::string& path, bool readOnly);

// Security dialog actions for the modal-dialog seam. Login: each attempt is
// typed and Login pressed until the dialog ends; if none is accepted, Cancel.
ui_test::ModalDialogs::Action LoginWith(std::vector<std::string> attempts);
ui_test::ModalDialogs::Action CancelLogin(std::string typed = "");

// Picks list item `text` of the description box as the user does with the
// mouse: opens the list, clicks the item, and lets the posted messages run.
// The box then sends CBN_SELENDOK while its edit still shows the text from
// before the pick, and changes the edit to the item only afterwards.
void ChooseFromList(HWND dialog, const std::string& text);

// A main window on the database file "keyfolio.dat" of a folder of its own,
// with message boxes and nested modal dialogs answered by the test.
class WorkflowTest : public ::testing::Test {
  public:
    WorkflowTest();
    ~WorkflowTest() override;

    std::string Path() const { return m_folder.Path("keyfolio.dat"); }
    const ui_test::TempFolder& Folder() const { return m_folder; }

    // Creates the window modeless on `path` (default: Path()); `security` ends
    // the Security dialog that the window runs once it has come up.
    void Open(ui_test::ModalDialogs::Action security, std::string path = "");
    // The same with the actions already queued in m_dialogs.
    void OpenWindow(std::string path = "");
    // Closes and destroys the window, if it is still there.
    void Discard();

    CKeyfolioDlg& Dlg() { return *m_dlg; }
    HWND Hwnd() const { return m_dlg ? m_dlg->m_hWnd : nullptr; }
    bool Closed() const { return !m_dlg || !m_dlg->m_hWnd || !IsWindow(m_dlg->m_hWnd); }

    Shown Now();
    // Checks that the window shows `expected` (the selected list item only
    // when `expected` names one); `step` names the failure.
    void ExpectShown(const Shown& expected, const std::string& step);
    // Checks what must hold after every event: the always-enabled controls,
    // the entry fields enabled together, Launch enabled exactly when the
    // fields are and the URL is not empty, the current entry the one the
    // database finds for the current description, the list exactly the
    // database's descriptions, the three modes. `step` names the failure.
    void CheckInvariants(const std::string& step);
    // Reads the file through a fresh database under `password` and compares
    // it with the database in memory, the description list and, for an
    // unmodified stored entry, the fields.
    void CheckFileMatchesWindow(const std::string& password);

    void TearDown() override;

    // The fixture files are classic; the notice about them has tests of its
    // own.
    ui_test::WithoutClassicNotice m_quiet;
    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_dialogs;
    // Answers queued by the current step's action; a step whose boxes leave
    // some unused fails, so that none is taken by a later step.
    std::size_t m_answersQueued = 0;

  private:
    ui_test::TempFolder m_folder;
    std::unique_ptr<CKeyfolioDlg> m_dlg;
};

// One step of a scripted session: what the user does, the message boxes
// (string numbers) that it shows, and what the window shows afterwards.
struct Step {
    std::string name;
    std::function<void(WorkflowTest&, HWND)> act;
    Shown expect;
    std::vector<UINT> boxes = {};
};

// Step actions. Answers are given to the message boxes the action shows.
// Press fails the test on a disabled button.
using Act = std::function<void(WorkflowTest&, HWND)>;
Act TypeIn(int id, std::string text);
Act Press(int id, std::vector<int> answers = {});
Act Choose(std::string item, std::vector<int> answers = {});
// Any action of the test's own.
Act Do(std::function<void()> action);

// Runs `steps` in order and checks, after each, the message boxes, the
// window's state and the invariants; failures name the step.
class SessionTest : public WorkflowTest {
  public:
    void Run(const std::vector<Step>& steps);
};

} // namespace workflow_test
