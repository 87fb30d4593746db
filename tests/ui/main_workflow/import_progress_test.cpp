// A long or wide import in the real main window, as a person meets it.
// 1. A header of 100,000 columns: this program's layout with 99,994 more
//    columns gives the Import dialog and a summary of bounded length naming
//    the first columns and how many more; a header of no layout is refused
//    by a message of bounded length (the test's own time limit catches a
//    hang).
// 2. A long import with the Importing window's delay set to 0: the window
//    ("Importing") comes up while the file is checked and again while its
//    rows go in, with the main window disabled beneath it. Cancelled in
//    either stage once rows have gone through, by the mouse (Cancel
//    clicked), by Esc, or by Tab and Space (a table): the file is byte for
//    byte as it was, the list holds no imported entry, and the message says
//    that nothing was imported.
// 3. Left alone, the same import completes: the summary comes, and the file
//    and the list hold every row.
// 4. The idle lock comes due while the rows go in: the import stops, the
//    window locks; after the unlock the message says the import was not
//    done, and the file and the list are as before.
// 5. The wait cursor through the whole of a long import whose Importing
//    window never comes up (its delay longer than the import): while the
//    file is checked, while its rows go in and while the list is filled
//    again, after a save that worked and after one that failed (the
//    database file read-only: message 154, and the list filled with what
//    the file holds); never while the Import dialog, the summary or the
//    message waits for the user.
#include "workflow_support.h"

#include "support/file_dialog_driver.h"
#include "support/keyboard_mouse.h"
#include "transfer/csv.h"

#include <algorithm>
#include <fstream>
#include <string>

using namespace workflow_test;
using ui_test::FileDialogDriver;

namespace {

const wchar_t kOpenCaption[] = L"Import from a CSV File";
constexpr std::size_t kRows = 30000;
constexpr std::size_t kSummaryBound = 6000;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::wstring Wide(const std::string& ansi) {
    return std::wstring(ansi.begin(), ansi.end());
}

std::string LongCsv() {
    std::string csv = "name,url,username,password,note\r\n";
    for (std::size_t i = 0; i < kRows; ++i) {
        csv += "Row " + std::to_string(i) + ",https://e.example,user,pw,\r\n";
    }
    return csv;
}

std::string WideCsv(bool ownLayout) {
    std::string header = ownLayout ? "Group,Title,Username,Password,URL,Notes" : "First";
    std::string row = ownLayout ? ",Wide,u,p,," : "x";
    for (int i = 1; i <= (ownLayout ? 99994 : 99999); ++i) {
        header += ",Extra " + std::to_string(i);
        row += ",";
    }
    return header + "\r\n" + row + "\r\n";
}

std::string WindowCaption(HWND window) {
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

class ImportProgressTest : public WorkflowTest {
  protected:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        m_before = ReadBytes(Path());
    }
    // Import... from the system menu, `csv` chosen in the Open dialog.
    void Import(const std::string& csv) {
        const std::string file = Folder().Path("import.csv");
        WriteText(file, csv);
        FileDialogDriver open(kOpenCaption, Wide(file), FileDialogDriver::Finish::EnterKey);
        SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_IMPORT, 0);
        EXPECT_TRUE(open.Done());
    }
    void ExpectNothingImported() {
        EXPECT_EQ(ReadBytes(Path()), m_before) << "the file changed";
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
        CheckInvariants("after the import");
    }

    std::vector<unsigned char> m_before;
};

// What the Importing window showed when it came up.
struct ProgressSeen {
    std::string caption, text;
    bool ownerDisabled = false;
};

// The Importing window's timer: once it tells of rows gone through (not the
// first step), the input to cancel is given, and goes to the window's own
// handling at the import's next step.
std::function<void(HWND)> g_cancel;
std::string g_textAtCancel;

void CALLBACK CancelOnceRowsWentIn(HWND progress, UINT, UINT_PTR timer, DWORD) {
    const std::string text = ui_test::Text(progress, IDC_IMPORT_PROGRESS_TEXT);
    if (text.find("rows: ") == std::string::npos || text.find("rows: 0 of") != std::string::npos)
        return;
    KillTimer(progress, timer);
    g_textAtCancel = text;
    g_cancel(progress);
}

ui_test::ModalDialogs::Action SeeProgress(HWND owner, ProgressSeen& seen,
                                          std::function<void(HWND)> cancel = {}) {
    return [owner, &seen, cancel](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_PROGRESS));
        seen.caption = WindowCaption(dialog.m_hWnd);
        seen.text = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_PROGRESS_TEXT);
        seen.ownerDisabled = !IsWindowEnabled(owner);
        if (cancel) {
            g_cancel = cancel;
            g_textAtCancel.clear();
            SetTimer(dialog.m_hWnd, 1, USER_TIMER_MINIMUM, &CancelOnceRowsWentIn);
        }
    };
}

ui_test::ModalDialogs::Action ClickOk() {
    return [](CDialog& dialog) { ui_test::Click(dialog.m_hWnd, IDOK); };
}

// 1
TEST_F(ImportProgressTest, AWideHeaderIsSummarisedOrRefusedBriefly) {
    std::string summary;
    m_dialogs.Then(ClickOk()).Then([&](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_SUMMARY));
        summary = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_SUMMARY);
        ui_test::Click(dialog.m_hWnd, IDOK);
    });
    Import(WideCsv(true));
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_LT(summary.size(), kSummaryBound) << summary.substr(0, 300);
    EXPECT_NE(summary.find("1 new entry imported"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Extra 9, Extra 10, and 99,984 more."), std::string::npos) << summary;
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Wide"}));

    m_before = ReadBytes(Path());
    Import(WideCsv(false));
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_IMPORT_REFUSED});
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    EXPECT_LT(m_boxes.Calls()[0].text.size(), 1500u);
    EXPECT_EQ(ReadBytes(Path()), m_before);
}

// 2
struct CancelCase {
    const char* name;
    bool whileRowsGoIn; // else while the file is checked
    std::function<void(HWND)> cancel;
};

const CancelCase kCancelCases[] = {
    {"checking, Cancel clicked", false,
     [](HWND progress) { ui_test::QueueClick(GetDlgItem(progress, IDCANCEL)); }},
    {"checking, Esc", false, [](HWND) { ui_test::QueueKey(VK_ESCAPE); }},
    {"importing, Cancel clicked", true,
     [](HWND progress) { ui_test::QueueClick(GetDlgItem(progress, IDCANCEL)); }},
    {"importing, Tab and Space", true,
     [](HWND) {
         ui_test::QueueKey(VK_TAB);
         ui_test::QueueKey(VK_SPACE);
     }},
};

TEST_F(ImportProgressTest, CancelInEitherStageImportsNothing) {
    Dlg().m_nImportProgressDelay = 0;
    const std::string csv = LongCsv();
    for (const CancelCase& row : kCancelCases) {
        SCOPED_TRACE(row.name);
        ProgressSeen checking, importing;
        if (row.whileRowsGoIn) {
            m_dialogs.Then(SeeProgress(Hwnd(), checking))
                .Then(ClickOk())
                .Then(SeeProgress(Hwnd(), importing, row.cancel));
        } else {
            m_dialogs.Then(SeeProgress(Hwnd(), checking, row.cancel));
        }
        m_boxes.Clear();
        Import(csv);
        EXPECT_EQ(m_dialogs.Unexpected(), 0);
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_IMPORT_CANCELLED});
        EXPECT_EQ(checking.caption, "Importing");
        EXPECT_EQ(checking.text.rfind("Reading the file: ", 0), 0u) << checking.text;
        EXPECT_TRUE(checking.ownerDisabled);
        if (row.whileRowsGoIn) {
            EXPECT_EQ(importing.caption, "Importing");
            EXPECT_TRUE(importing.ownerDisabled);
        }
        // Cancelled with rows gone through, into the file's entries in memory
        // for the second stage.
        EXPECT_NE(g_textAtCancel.find(row.whileRowsGoIn ? "Importing rows: " : "Checking rows: "),
                  std::string::npos)
            << g_textAtCancel;
        EXPECT_TRUE(IsWindowEnabled(Hwnd())) << "the window is given back";
        ExpectNothingImported();
    }
}

// 3
TEST_F(ImportProgressTest, LeftAloneTheImportCompletes) {
    Dlg().m_nImportProgressDelay = 0;
    ProgressSeen checking, importing;
    std::string summary;
    m_dialogs.Then(SeeProgress(Hwnd(), checking))
        .Then(ClickOk())
        .Then(SeeProgress(Hwnd(), importing))
        .Then([&](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_SUMMARY));
            summary = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_SUMMARY);
            ui_test::Click(dialog.m_hWnd, IDOK);
        });
    Import(LongCsv());
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{});
    EXPECT_NE(summary.find(std::to_string(kRows) + " new entries imported"), std::string::npos)
        << summary;
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION).size(), kRows + 1);
    const FileContent file = ReadFile(Path(), "Secret");
    ASSERT_TRUE(file.loaded && file.matches);
    EXPECT_EQ(file.entries.size(), kRows + 1);
    EXPECT_TRUE(IsWindowEnabled(Hwnd()));
}

// 4
TEST_F(ImportProgressTest, TheIdleLockStopsTheImport) {
    Dlg().m_nImportProgressDelay = 0;
    DWORD idle = 0;
    Dlg().m_idleClock = [&idle] { return idle; };
    ProgressSeen checking, importing;
    m_dialogs.Then(SeeProgress(Hwnd(), checking))
        .Then(ClickOk())
        .Then(SeeProgress(Hwnd(), importing, [&idle](HWND) { idle = 24u * 60u * 60000u; }))
        .Then([&idle, login = LoginWith({"Secret"})](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_SECURITY));
            idle = 0;
            login(dialog);
        });
    Import(LongCsv());
    EXPECT_TRUE(Dlg().IsLocked() || !m_boxes.Ids().empty());
    // The unlock is posted: it runs from the window's queue.
    for (int i = 0; i < 20 && Dlg().IsLocked(); ++i)
        ui_test::PumpInput();
    EXPECT_FALSE(Dlg().IsLocked());
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_IMPORT_INTERRUPTED});
    ExpectNothingImported();
}

// 5
// The cursor at each moment of an import that the window lets a test see:
// each time the import asks whether the lock is due (every few rows, in
// both stages) and each time the list is filled (an item added to it).
class CursorSamples {
  public:
    explicit CursorSamples(WorkflowTest& test)
        : m_listBox(GetDlgItem(test.Hwnd(), IDC_DESCRIPTION)) {
        s_current = this;
        // The lock's own timer asks too, but not while the import runs: then
        // the window is disabled under a dialog, or busy.
        test.Dlg().m_idleClock = [this, window = test.Hwnd()] {
            if (IsWindowEnabled(window))
                m_rows.push_back(GetCursor());
            return DWORD{0};
        };
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &CursorSamples::ListMessage, nullptr,
                                   GetCurrentThreadId());
    }
    ~CursorSamples() {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    CursorSamples(const CursorSamples&) = delete;
    CursorSamples& operator=(const CursorSamples&) = delete;

    // The cursor now, for the moments when the user is asked something.
    void Asked() { m_asked.push_back(GetCursor()); }

    std::vector<HCURSOR> m_rows, m_list, m_asked;

  private:
    static LRESULT CALLBACK ListMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_current && message->hwnd == s_current->m_listBox &&
            message->message == CB_ADDSTRING) {
            s_current->m_list.push_back(GetCursor());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HWND m_listBox;
    HHOOK m_hook = nullptr;
    inline static CursorSamples* s_current = nullptr;
};

TEST_F(ImportProgressTest, TheWaitCursorShowsThroughTheWholeImport) {
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const auto allWait = [wait](const std::vector<HCURSOR>& samples) {
        return !samples.empty() &&
               std::all_of(samples.begin(), samples.end(), [wait](HCURSOR c) { return c == wait; });
    };
    const auto noneWait = [wait](const std::vector<HCURSOR>& samples) {
        return std::none_of(samples.begin(), samples.end(),
                            [wait](HCURSOR c) { return c == wait; });
    };
    for (const bool saveFails : {true, false}) {
        SCOPED_TRACE(saveFails ? "the save fails" : "the save works");
        Dlg().m_nImportProgressDelay = 24u * 60u * 60000u;
        m_boxes.Clear();
        CursorSamples cursor(*this);
        m_dialogs
            .Then([&](CDialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT));
                cursor.Asked();
                ui_test::PressKey(VK_RETURN);
            })
            .Then([&](CDialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_SUMMARY));
                cursor.Asked();
                ui_test::PressKey(VK_RETURN);
            });
        SetReadOnly(Path(), saveFails);
        Import(LongCsv());
        SetReadOnly(Path(), false);
        if (saveFails) {
            m_dialogs.DropActions(); // no summary after a failed save
            EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_IMPORT_SAVE_FAILED});
            ExpectNothingImported();
        } else {
            EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{});
            EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION).size(), kRows + 1);
        }
        EXPECT_EQ(m_dialogs.Unexpected(), 0);
        const std::vector<UINT>& opened = m_dialogs.Opened();
        EXPECT_EQ(std::find(opened.begin(), opened.end(), static_cast<UINT>(IDD_IMPORT_PROGRESS)),
                  opened.end())
            << "the Importing window came up";
        // Both stages asked about the lock many times, then the list filled.
        EXPECT_GT(cursor.m_rows.size(), 2 * kRows / kProgressRows);
        EXPECT_TRUE(allWait(cursor.m_rows)) << "an arrow while the rows were read";
        EXPECT_TRUE(allWait(cursor.m_list)) << "an arrow while the list was filled";
        EXPECT_TRUE(noneWait(cursor.m_asked)) << "the wait cursor over a question";
        EXPECT_TRUE(noneWait({GetCursor()})) << "the wait cursor stayed";
        m_before = ReadBytes(Path());
    }
}

} // namespace
