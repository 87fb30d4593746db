// Import and Export in the real main window, through the system's real Open
// and Save As dialogs, as a person uses them.
// 1. By the keyboard alone: Alt+Space, I opens the Open dialog; the file's
//    name typed and Enter; the Import dialog names the file and the layout
//    with its rows, Skip checked and focused; Alt+N (a new description),
//    Enter; the summary names what was done, Enter. The list and the file
//    hold the old entries and the new ones, a duplicate added as "Bank (2)".
// 2. With the mouse, a table of exports, one per layout (this program's own
//    from another keeper with a root group; a browser's without names; a
//    browser's with a byte-order mark, a quoted comma and a line break; a
//    desktop keeper's written in the code page, read after a notice; a
//    vault's with a TOTP column that goes into the comments): the Open button clicked, Replace
//    and Import clicked; every row lands in its fields.
// 3. Files that can't be imported (table): a header of no layout (message
//    128 naming Keyfolio and the columns each layout needs, none of the
//    bookkeeping ones), a database file picked by mistake and a zip file
//    (128: not a CSV file); neither the Import dialog nor a change to the
//    file.
// 4. Another program saves the file while the Import dialog is open: its
//    entry stays beside the imported ones, and the list shows both.
// 5. Export by the keyboard alone: Alt+Space, E; the warning (130) first,
//    No by default; Yes, then the name typed in the Save As dialog and
//    Enter; message 132; the file holds every entry as CSV. No at the
//    warning and Esc in the Save As dialog write nothing.
// 6. By the keyboard alone, rows that clash twice, with a new description:
//    the file holds "shop.example" and "shop.example (2)" (an earlier
//    import's), the CSV "shop.example" twice and "shop.example (2)" (an
//    export of the renamed entry); each takes the next free number,
//    "shop.example (3)" to "(5)", never "shop.example (2) (2)", in the file,
//    the list and the summary.
#include "workflow_support.h"

#include "keeper/keeper_session.h"
#include "support/file_dialog_driver.h"
#include "support/keyboard_mouse.h"

#include <fstream>
#include <iterator>
#include <string>

using namespace workflow_test;
using ui_test::FileDialogDriver;

namespace {

const wchar_t kOpenCaption[] = L"Import from a CSV File";
const wchar_t kSaveCaption[] = L"Export to a CSV File";

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring Wide(const std::string& ansi) {
    return std::wstring(ansi.begin(), ansi.end());
}

// Alt+Space opens the system menu and `letter` picks its item, all typed
// before the menu's own loop reads them.
void PickSystemMenuItem(HWND window, char letter) {
    ASSERT_TRUE(ui_test::MakeForeground(window));
    ui_test::QueueAltKey(VK_SPACE);
    ui_test::QueueKey(static_cast<WORD>(letter));
    ui_test::PumpInput();
}

struct ImportSeen {
    std::string file, layout, notice, summary;
    bool skipChecked = false;
    bool skipFocused = false;
};

class ImportExport : public WorkflowTest {
  protected:
    void OpenWith(const std::vector<Entry>& entries) {
        MakeFile(Path(), "Secret", entries);
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
    }
    std::string Csv(const std::string& name) const { return Folder().Path(name); }
};

// 1
TEST_F(ImportExport, ImportByTheKeyboardAlone) {
    OpenWith({kBank});
    const std::string csv = Csv("browser.csv");
    WriteText(csv, "name,url,username,password,note\r\n"
                   "Bank,https://bank.example,carol,pw1,from the browser\r\n"
                   "Shop,https://shop.example,dave,pw2,\r\n");
    ImportSeen seen;
    m_dialogs
        .Then([&](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT));
            seen.file = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_FILE);
            seen.layout = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_LAYOUT);
            seen.notice = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_NOTICE);
            seen.skipChecked = ui_test::Checked(dialog.m_hWnd, IDC_IMPORT_SKIP);
            seen.skipFocused = GetFocus() == GetDlgItem(dialog.m_hWnd, IDC_IMPORT_SKIP);
            ui_test::PressAltKey('N');
            ui_test::PressKey(VK_RETURN);
        })
        .Then([&](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_SUMMARY));
            seen.summary = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_SUMMARY);
            ui_test::PressKey(VK_RETURN);
        });
    FileDialogDriver open(kOpenCaption, Wide(csv), FileDialogDriver::Finish::EnterKey);
    PickSystemMenuItem(Hwnd(), 'I');

    EXPECT_TRUE(open.Done()) << "no Open dialog came up";
    EXPECT_EQ(open.Owner(), Hwnd());
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(seen.file, csv);
    EXPECT_EQ(seen.layout, "a browser export (name, url, username, password, note), 2 rows");
    EXPECT_EQ(seen.notice, "");
    EXPECT_TRUE(seen.skipChecked);
    EXPECT_TRUE(seen.skipFocused);
    EXPECT_NE(seen.summary.find("2 new entries imported, 0 replaced, 0 duplicates skipped."),
              std::string::npos)
        << seen.summary;
    EXPECT_NE(seen.summary.find("Line 2: added 'Bank' as 'Bank (2)'"), std::string::npos)
        << seen.summary;

    const std::vector<std::string> expected = {"Bank", "Bank (2)", "Shop"};
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), expected);
    const FileContent file = ReadFile(Path(), "Secret");
    ASSERT_TRUE(file.loaded && file.matches);
    ASSERT_EQ(file.entries.size(), 3u);
    EXPECT_EQ(file.entries[0], kBank);
    EXPECT_EQ(
        file.entries[1],
        (Entry{"Bank (2)", {"carol", "pw1", "", "https://bank.example", "from the browser"}}));
    EXPECT_EQ(file.entries[2].texts.user, "dave");
    CheckInvariants("after the import");
}

// 2
struct ExportRow {
    const char* name;
    std::string csv;
    const char* layoutStarts;
    bool notice; // read as the code page
    std::vector<Entry> entries;
};

const std::vector<ExportRow>& ExportRows() {
    static const std::vector<ExportRow> rows = {
        {"this program's own, from another keeper with a root group",
         "Group,Title,Username,Password,URL,Notes\r\n"
         "Root/Work,Mail,bob,pw,https://mail.example,\"note\r\nHint: h\"\r\n",
         "Keyfolio's own",
         false,
         {kBank, {"Work/Mail", {"bob", "pw", "h", "https://mail.example", "note"}}}},
        {"a browser's without names: the host is the title",
         "url,username,password,httpRealm,formActionOrigin,guid,timeCreated,timeLastUsed,"
         "timePasswordChanged\r\n"
         "https://www.example.org/a,u1,p1,,https://www.example.org,{1},1,2,3\r\n",
         "a browser export without names",
         false,
         {kBank, {"www.example.org", {"u1", "p1", "", "https://www.example.org/a", ""}}}},
        {"a browser's, with a byte-order mark, a quoted comma and a line break",
         "\xEF\xBB\xBFname,url,username,password,note\r\n"
         "Bank,https://bank.example,\"smith, j\",\"p\"\"w\",\"line one\nline two\"\r\n",
         "a browser export",
         false,
         {{"Bank", {"smith, j", "p\"w", "", "https://bank.example", "line one\r\nline two"}}}},
        {"a desktop keeper's, written in the code page",
         "Account,Login Name,Password,Web Site,Comments\r\n"
         "Caf\xE9,ren\xE9,s\xE9same,http://cafe.example,cr\xE8me\r\n"
         ",,,,\r\n",
         "a desktop keeper's export",
         true,
         {kBank, {"Caf\xE9", {"ren\xE9", "s\xE9same", "", "http://cafe.example", "cr\xE8me"}}}},
        {"a vault's, with a TOTP secret",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\r\n"
         ",,login,Bank,vault note,,0,https://bank.example,erin,pw9,JBSWY3DP\r\n",
         "a vault export",
         false,
         {{"Bank",
           {"erin", "pw9", "", "https://bank.example", "vault note\r\nlogin_totp: JBSWY3DP"}}}},
    };
    return rows;
}

TEST_F(ImportExport, ExportsOfOtherKeepersWithTheMouse) {
    for (const ExportRow& row : ExportRows()) {
        SCOPED_TRACE(row.name);
        OpenWith({kBank});
        const std::string csv = Csv("export.csv");
        WriteText(csv, row.csv);
        std::string layout, notice;
        m_dialogs
            .Then([&](CDialog& dialog) {
                layout = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_LAYOUT);
                notice = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_NOTICE);
                ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_REPLACE));
                ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDOK));
            })
            .Then(
                [](CDialog& dialog) { ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDOK)); });
        {
            FileDialogDriver open(kOpenCaption, Wide(csv), FileDialogDriver::Finish::MouseClick);
            SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_IMPORT, 0);
            EXPECT_TRUE(open.Done());
        }
        EXPECT_EQ(m_dialogs.Unexpected(), 0);
        EXPECT_EQ(layout.rfind(row.layoutStarts, 0), 0u) << layout;
        EXPECT_EQ(!notice.empty(), row.notice) << notice;
        const FileContent file = ReadFile(Path(), "Secret");
        ASSERT_TRUE(file.loaded && file.matches);
        EXPECT_EQ(file.entries, row.entries);
        CheckInvariants(row.name);
        Discard();
        std::remove(Path().c_str());
    }
}

// 3
TEST_F(ImportExport, FilesThatCantBeImportedAreRefused) {
    const std::string database = Csv("other.dat");
    MakeFile(database, "Other", {kMail});
    const struct {
        const char* name;
        std::string bytes; // empty: the database file `database`
        std::string why;   // after "The file <path> can't be imported: "
    } rows[] = {
        {"a header of no layout", "Site,Who,Secret\r\nBank,carol,pw\r\n",
         "line 1: the header matches none of the layouts Keyfolio reads; it needs the columns of "
         "one of them, in any order and letter case: Title (Keyfolio's own); Account, Login "
         "Name, Password (a desktop keeper's); name, url, username, password (a browser's); "
         "url, username, password, httpRealm (a browser's without names); name, login_uri, "
         "login_username, login_password (a vault's)."},
        {"a database file picked by mistake", "",
         "it is not a CSV file (it holds binary data, not text)."},
        {"a zip file", std::string("PK\x03\x04\x14\0\x08\0\x08\0\xE9\x81", 12),
         "it is not a CSV file (it holds binary data, not text)."},
    };
    OpenWith({kBank});
    const std::vector<unsigned char> before = ReadBytes(Path());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string csv = row.bytes.empty() ? database : Csv("odd.csv");
        if (!row.bytes.empty())
            WriteText(csv, row.bytes);
        m_boxes.Clear();
        {
            FileDialogDriver open(kOpenCaption, Wide(csv), FileDialogDriver::Finish::EnterKey);
            SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_IMPORT, 0);
            EXPECT_TRUE(open.Done());
        }
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_IMPORT_REFUSED});
        ASSERT_EQ(m_boxes.Calls().size(), 1u);
        EXPECT_EQ(m_boxes.Calls()[0].text,
                  "The file " + csv + " can't be imported: " + row.why + "  Nothing was imported.");
        EXPECT_TRUE(m_dialogs.Opened().size() == 1) << "only the Security dialog opened";
        EXPECT_EQ(ReadBytes(Path()), before);
    }
}

// 4
TEST_F(ImportExport, WhatAnotherProgramSavedMeanwhileStays) {
    OpenWith({kBank});
    const std::string csv = Csv("browser.csv");
    WriteText(csv, "name,url,username,password,note\r\nShop,https://shop.example,dave,pw2,\r\n");
    m_dialogs
        .Then([&](CDialog& dialog) {
            // The other program: keyfolio-cli adds an entry now.
            KeeperSession other(Path());
            ASSERT_EQ(other.Open("Secret"), OpenOutcome::Opened);
            ASSERT_TRUE(other.Add(EntryTexts{"Mail", "bob", "pw", "", "", ""}).Saved());
            ui_test::Click(dialog.m_hWnd, IDOK);
        })
        .Then([](CDialog& dialog) { ui_test::Click(dialog.m_hWnd, IDOK); });
    {
        FileDialogDriver open(kOpenCaption, Wide(csv), FileDialogDriver::Finish::EnterKey);
        SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_IMPORT, 0);
        EXPECT_TRUE(open.Done());
    }
    const std::vector<std::string> expected = {"Bank", "Mail", "Shop"};
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), expected);
    const FileContent file = ReadFile(Path(), "Secret");
    ASSERT_EQ(file.entries.size(), 3u);
    EXPECT_EQ(file.entries[1].description, "Mail");
    CheckInvariants("after the import");
}

// 5
TEST_F(ImportExport, ExportByTheKeyboardAlone) {
    const Entry formula = {"=cmd", {"+user", "-pw", "", "@url", ""}};
    OpenWith({kBank, kMail, formula});
    const std::string csv = Csv("out.csv");
    m_boxes.Answer(IDYES).Answer(IDOK);
    {
        FileDialogDriver save(kSaveCaption, Wide(csv), FileDialogDriver::Finish::EnterKey);
        PickSystemMenuItem(Hwnd(), 'E');
        EXPECT_TRUE(save.Done()) << "no Save As dialog came up";
        EXPECT_EQ(save.Owner(), Hwnd());
    }
    EXPECT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_EXPORT_WARNING, IDS_EXPORTED}));
    ASSERT_EQ(m_boxes.Calls().size(), 2u);
    EXPECT_EQ(m_boxes.Calls()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_EQ(m_boxes.Calls()[1].text.rfind("3 entries were exported to " + csv + ".", 0), 0u)
        << m_boxes.Calls()[1].text;
    // The byte-order mark for spreadsheets on Windows; formula starts marked.
    EXPECT_EQ(ReadText(csv), "\xEF\xBB\xBFGroup,Title,Username,Password,URL,Notes\r\n"
                             ",'=cmd,'+user,'-pw,'@url,\r\n"
                             ",Bank,alice,s3cret,http://bank.example,\"savings\r\nHint: pet\"\r\n"
                             ",Mail,bob,  two blanks  ,,\"line one\r\nline two\"\r\n");
}

TEST_F(ImportExport, NoAtTheWarningOrEscInTheDialogWritesNothing) {
    OpenWith({kBank});
    const std::string csv = Csv("out.csv");
    m_boxes.Answer(IDNO);
    SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_EXPORT, 0);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_EXPORT_WARNING});
    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    {
        FileDialogDriver save(kSaveCaption, L"", FileDialogDriver::Finish::EscapeKey);
        SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_EXPORT, 0);
        EXPECT_TRUE(save.Done());
    }
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_EXPORT_WARNING});
    EXPECT_FALSE(FileExists(csv));
}

// 6
TEST_F(ImportExport, RowsThatClashTwiceTakeTheNextFreeNumbers) {
    const Entry first = {"shop.example", {"ann", "pw1", "", "https://shop.example", ""}};
    const Entry second = {"shop.example (2)", {"bob", "pw2", "", "https://shop.example", ""}};
    OpenWith({first, second});
    const std::string csv = Csv("again.csv");
    WriteText(csv, "name,url,username,password,note\r\n"
                   "shop.example,https://shop.example,carl,pw3,\r\n"
                   "shop.example (2),https://shop.example,dora,pw4,\r\n"
                   "shop.example,https://shop.example,emil,pw5,\r\n");
    std::string summary;
    m_dialogs
        .Then([](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT));
            ui_test::PressAltKey('N');
            ui_test::PressKey(VK_RETURN);
        })
        .Then([&](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_IMPORT_SUMMARY));
            summary = ui_test::Text(dialog.m_hWnd, IDC_IMPORT_SUMMARY);
            ui_test::PressKey(VK_RETURN);
        });
    {
        FileDialogDriver open(kOpenCaption, Wide(csv), FileDialogDriver::Finish::EnterKey);
        PickSystemMenuItem(Hwnd(), 'I');
        EXPECT_TRUE(open.Done()) << "no Open dialog came up";
    }
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_NE(summary.find("3 new entries imported, 0 replaced, 0 duplicates skipped.\r\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Line 2: added 'shop.example' as 'shop.example (3)'.\r\n"
                           "Line 3: added 'shop.example (2)' as 'shop.example (4)'.\r\n"
                           "Line 4: added 'shop.example' as 'shop.example (5)'.\r\n"),
              std::string::npos)
        << summary;

    const FileContent file = ReadFile(Path(), "Secret");
    ASSERT_TRUE(file.loaded && file.matches);
    const std::vector<Entry> expected = {
        first,
        second,
        {"shop.example (3)", {"carl", "pw3", "", "https://shop.example", ""}},
        {"shop.example (4)", {"dora", "pw4", "", "https://shop.example", ""}},
        {"shop.example (5)", {"emil", "pw5", "", "https://shop.example", ""}},
    };
    EXPECT_EQ(file.entries, expected);
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"shop.example", "shop.example (2)", "shop.example (3)",
                                        "shop.example (4)", "shop.example (5)"}));
    CheckInvariants("after the import");
}

} // namespace
