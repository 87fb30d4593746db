// The File Protection dialog, and logging in to a strongly protected file.
// 1. The dialog opens with the database's format checked and focused.
// 2. Switching (table: to strong and to classic, each by mouse and by
//    keyboard: access key and Enter, arrow key and Enter): the file is saved
//    at once in the chosen format with every entry, message 118 or 119 says
//    so, the dialog ends with IDOK.
// 3. Cancel (button, Esc, close box) after choosing the other format, and OK with the choice
// unchanged: no message, the
//    file byte for byte as it was, the format unchanged.
// 4. A save that fails: message 124 says the file and its protection are as
//    they were, the dialog stays open with the format in force checked
//    again; file and format as they were.
// 5. Help button and F1 open help context 104.
// 6. Login to a strong file: the right password lets in with the entries, a
//    wrong one shows 112 and lets nobody in; nothing is written either way.
// 7. Before OK the dialog says that earlier versions cannot open a strong
//    file, below the strong choice and above the buttons.
// 8. The wait cursor is up while the file is read and written for a switch
//    and for a login (where a strong key is derived), and back afterwards.
// 9. The key line: none for a classic file; for a strong file how its key is
//    derived, Argon2id with its memory, passes and lanes, or PBKDF2 with its
//    rounds and that OK renews it; the figures as read from the file.
// 10. A strong file whose key comes from PBKDF2 (format 1): OK with strong
//     still checked, by the mouse and by Enter, writes it again in format 2
//     with an Argon2id key at the cost new keys get, says 118, and keeps
//     every entry; Cancel leaves it byte for byte. A format 2 file: OK
//     writes nothing.
// 11. The classic choice says what it is for: only a file an earlier
//     version must open, readable by anyone with a copy of it and of
//     Keyfolio.
// 12. The key line's wording: memory in MiB or KiB, singular and plural,
//     thousands grouped.
#include "security_test_support.h"

#include "file_layer.h"
#include "database/strong_file.h"
#include "support/keyboard_mouse.h"
#include "support/win_help_calls.h"
#include "ui/file_protection_dlg.h"
#include "ui/security_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace security_test;

namespace {

constexpr StrongIterationLimits kFastLimits{1000, 1000, 1000000};
constexpr StrongArgon2idLimits kFastArgon2id{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}};

bool IsStrong(const std::vector<unsigned char>& bytes) {
    return IsStrongFile(bytes);
}

// Saves the sample entries under `password` in `format`; a strong file's key
// derived by `kdf`.
void MakeFileIn(const DatabaseFolder& folder, const std::string& password, FileFormat format,
                StrongKdf kdf = StrongKdf::Argon2id) {
    folder.MakeFile(password);
    if (format == FileFormat::Strong) {
        const ScopedNewStrongKdf derivation(kdf);
        CInfoDatabase writer(folder.Path());
        ASSERT_EQ(writer.Open(password.c_str()), OpenResult::Opened);
        ASSERT_TRUE(writer.SaveInFormat(FileFormat::Strong));
    }
}

// The format number of a strong file (bytes 8 and 9); 0 for another file.
unsigned StrongFormatNumber(const std::vector<unsigned char>& bytes) {
    if (!IsStrongFile(bytes) || bytes.size() < 10)
        return 0;
    return bytes[8] | bytes[9] << 8;
}

// A file layer whose every new file fails to be created: every save fails
// before it touches the file.
class NoNewFiles : public FileLayer {
  public:
    ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) override {
        return SystemFileLayer().ReadAll(path, bytes);
    }
    CreateStatus CreateNew(const std::string&, std::unique_ptr<WritableFile>&) override {
        return CreateStatus::Failed;
    }
    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        return SystemFileLayer().Replace(from, to);
    }
    bool Remove(const std::string& path) override { return SystemFileLayer().Remove(path); }
};

class FileProtection : public ::testing::Test {
  protected:
    // The database logged in to a file in `format` under "pw", as the main
    // window holds it.
    void LogIn(FileFormat format, StrongKdf kdf = StrongKdf::Argon2id) {
        MakeFileIn(m_folder, "pw", format, kdf);
        KeeperSession& session = m_folder.Session();
        ASSERT_EQ(session.Open("pw"), OpenOutcome::Opened);
        ASSERT_EQ(session.Format(), format);
    }

    ScopedStrongIterationLimits m_limits{kFastLimits};
    ScopedStrongArgon2idLimits m_argon2id{kFastArgon2id};
    DatabaseFolder m_folder;
    ui_test::MessageBoxes m_boxes;
};

int RadioOf(FileFormat format) {
    return format == FileFormat::Strong ? IDC_PROTECTION_STRONG : IDC_PROTECTION_CLASSIC;
}

// 1
TEST_F(FileProtection, OpensWithTheCurrentFormatCheckedAndFocused) {
    for (FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        SCOPED_TRACE(format == FileFormat::Strong ? "strong" : "classic");
        LogIn(format);
        CFileProtectionDlg dialog(m_folder.Session());
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        ASSERT_TRUE(ui_test::MakeForeground(hwnd));
        EXPECT_EQ(ui_test::Checked(hwnd, IDC_PROTECTION_STRONG), format == FileFormat::Strong);
        EXPECT_EQ(ui_test::Checked(hwnd, IDC_PROTECTION_CLASSIC), format == FileFormat::Classic);
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, RadioOf(format)));
        char caption[64] = {};
        GetWindowTextA(hwnd, caption, sizeof caption);
        EXPECT_STREQ(caption, "File Protection");
        dialog.EndDialog(IDCANCEL);
    }
}

// 2
struct SwitchWay {
    const char* name;
    FileFormat to;
    std::function<void(HWND)> act;
};

void MouseOn(HWND dialog, int id) {
    ui_test::ClickWithMouse(GetDlgItem(dialog, id));
    ui_test::PumpInput();
}

const SwitchWay kSwitchWays[] = {
    {"mouse to strong", FileFormat::Strong,
     [](HWND d) {
         MouseOn(d, IDC_PROTECTION_STRONG);
         MouseOn(d, IDOK);
     }},
    {"Alt+S and Enter", FileFormat::Strong,
     [](HWND) {
         ui_test::PressAltKey('S');
         ui_test::PressKey(VK_RETURN);
     }},
    {"Down and Enter", FileFormat::Strong,
     [](HWND) {
         ui_test::PressKey(VK_DOWN);
         ui_test::PressKey(VK_RETURN);
     }},
    {"mouse to classic", FileFormat::Classic,
     [](HWND d) {
         MouseOn(d, IDC_PROTECTION_CLASSIC);
         MouseOn(d, IDOK);
     }},
    {"Alt+C and Enter", FileFormat::Classic,
     [](HWND) {
         ui_test::PressAltKey('C');
         ui_test::PressKey(VK_RETURN);
     }},
    {"Up and Enter", FileFormat::Classic,
     [](HWND) {
         ui_test::PressKey(VK_UP);
         ui_test::PressKey(VK_RETURN);
     }},
};

TEST_F(FileProtection, SwitchingSavesAtOnceAndSaysSo) {
    for (const SwitchWay& way : kSwitchWays) {
        SCOPED_TRACE(way.name);
        const FileFormat from =
            way.to == FileFormat::Strong ? FileFormat::Classic : FileFormat::Strong;
        LogIn(from);
        m_boxes.Clear();
        CFileProtectionDlg dialog(m_folder.Session());
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(ui_test::MakeForeground(dialog.m_hWnd));

        way.act(dialog.m_hWnd);
        ui_test::PumpInput();

        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IDOK);
        const UINT said = way.to == FileFormat::Strong ? IDS_NOW_STRONG : IDS_NOW_CLASSIC;
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{said});
        ASSERT_EQ(m_boxes.Calls().size(), 1u);
        EXPECT_EQ(m_boxes.Calls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(m_folder.Database().Format(), way.to);
        EXPECT_EQ(IsStrong(ReadBytes(m_folder.Path())), way.to == FileFormat::Strong);
        const Reading reading = m_folder.ReadFile("pw");
        EXPECT_TRUE(reading.loaded);
        EXPECT_TRUE(reading.matches);
        EXPECT_EQ(reading.entries, SampleEntries());
    }
}

// 3
struct LeaveWay {
    const char* name;
    // `other`: the radio button of the format not in force; `toOther`: the
    // arrow key that moves there.
    std::function<void(HWND dialog, int other, WORD toOther)> act;
};

const LeaveWay kLeaveWays[] = {
    {"Cancel after choosing the other",
     [](HWND d, int other, WORD) {
         ui_test::Click(d, other);
         ui_test::Click(d, IDCANCEL);
     }},
    {"Esc after choosing the other",
     [](HWND, int, WORD toOther) {
         ui_test::PressKey(toOther);
         ui_test::PressKey(VK_ESCAPE);
     }},
    {"close box after choosing the other",
     [](HWND d, int other, WORD) {
         ui_test::Click(d, other);
         SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
     }},
    {"OK unchanged", [](HWND d, int, WORD) { ui_test::Click(d, IDOK); }},
    {"Enter unchanged", [](HWND, int, WORD) { ui_test::PressKey(VK_RETURN); }},
};

TEST_F(FileProtection, CancelAndUnchangedOkChangeNothing) {
    for (FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        for (const LeaveWay& way : kLeaveWays) {
            SCOPED_TRACE(std::string(way.name) +
                         (format == FileFormat::Strong ? ", strong" : ", classic"));
            LogIn(format);
            m_boxes.Clear();
            const std::vector<unsigned char> before = ReadBytes(m_folder.Path());
            CFileProtectionDlg dialog(m_folder.Session());
            ASSERT_TRUE(dialog.Create());
            ASSERT_TRUE(ui_test::MakeForeground(dialog.m_hWnd));
            const bool strong = format == FileFormat::Strong;
            way.act(dialog.m_hWnd, strong ? IDC_PROTECTION_CLASSIC : IDC_PROTECTION_STRONG,
                    strong ? VK_UP : VK_DOWN);
            ui_test::PumpInput();

            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_TRUE(m_boxes.Ids().empty());
            EXPECT_EQ(m_folder.Database().Format(), format);
            EXPECT_EQ(ReadBytes(m_folder.Path()), before);
        }
    }
}

// 4
TEST_F(FileProtection, AFailedSaveKeepsFileAndFormat) {
    for (FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        SCOPED_TRACE(format == FileFormat::Strong ? "from strong" : "from classic");
        LogIn(format);
        m_boxes.Clear();
        const std::vector<unsigned char> before = ReadBytes(m_folder.Path());
        NoNewFiles failing;
        m_folder.Session().SetFileLayer(&failing);
        CFileProtectionDlg dialog(m_folder.Session());
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        const int other =
            format == FileFormat::Strong ? IDC_PROTECTION_CLASSIC : IDC_PROTECTION_STRONG;
        ui_test::Click(hwnd, other);
        ui_test::Click(hwnd, IDOK);

        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_SWITCH_FAILED});
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_TRUE(ui_test::Checked(hwnd, RadioOf(format)));
        EXPECT_FALSE(ui_test::Checked(hwnd, other));
        EXPECT_EQ(m_folder.Database().Format(), format);
        EXPECT_EQ(ReadBytes(m_folder.Path()), before);
        m_folder.Session().SetFileLayer(nullptr);
        dialog.EndDialog(IDCANCEL);
    }
}

// 5
TEST_F(FileProtection, HelpOpensContext104) {
    LogIn(FileFormat::Classic);
    ui_test::WinHelpCalls help;
    CFileProtectionDlg dialog(m_folder.Session());
    ASSERT_TRUE(dialog.Create());
    ui_test::Click(dialog.m_hWnd, IDC_HELP_BUTTON);
    ASSERT_TRUE(ui_test::MakeForeground(dialog.m_hWnd));
    ui_test::PressKey(VK_F1);
    ui_test::PumpInput();
    EXPECT_EQ(help.contexts, (std::vector<DWORD>{104, 104}));
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_TRUE(m_boxes.Ids().empty());
    dialog.EndDialog(IDCANCEL);
}

// 6
TEST_F(FileProtection, LoginToAStrongFile) {
    MakeFileIn(m_folder, "pw", FileFormat::Strong);
    const std::vector<unsigned char> before = ReadBytes(m_folder.Path());
    struct Attempt {
        const char* typed;
        bool accepted;
    };
    for (const Attempt attempt :
         {Attempt{"Pw", false}, Attempt{"", false}, Attempt{"pw  ", true}}) {
        SCOPED_TRACE(std::string("typed \"") + attempt.typed + "\"");
        m_boxes.Clear();
        KeeperSession database(m_folder.Path());
        CSecurityDlg dialog;
        dialog.m_pSession = &database;
        ASSERT_TRUE(dialog.Create());
        ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, attempt.typed);
        ui_test::Click(dialog.m_hWnd, IDOK);

        EXPECT_EQ(dialog.HasEnded(), attempt.accepted);
        if (attempt.accepted) {
            EXPECT_TRUE(m_boxes.Ids().empty());
            EXPECT_EQ(database.Format(), FileFormat::Strong);
            EXPECT_EQ(database.Database().Count(), static_cast<int>(SampleEntries().size()));
            EXPECT_NE(database.Database().FindEntry("Mail"), nullptr);
        } else {
            EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
            EXPECT_EQ(database.Database().Count(), 0);
            dialog.EndDialog(IDCANCEL);
        }
        EXPECT_EQ(ReadBytes(m_folder.Path()), before);
    }
}

// 7
TEST_F(FileProtection, SaysEarlierVersionsCannotOpenAStrongFile) {
    LogIn(FileFormat::Classic);
    CFileProtectionDlg dialog(m_folder.Session());
    ASSERT_TRUE(dialog.Create());
    HWND hwnd = dialog.m_hWnd;
    HWND note = GetDlgItem(hwnd, IDC_PROTECTION_NOTE);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(IsWindowVisible(note));
    EXPECT_EQ(ui_test::Text(hwnd, IDC_PROTECTION_NOTE),
              "Earlier versions of Keyfolio cannot open a file with strong protection.");
    RECT noteRect, strongRect, okRect;
    GetWindowRect(note, &noteRect);
    GetWindowRect(GetDlgItem(hwnd, IDC_PROTECTION_STRONG), &strongRect);
    GetWindowRect(GetDlgItem(hwnd, IDOK), &okRect);
    EXPECT_GE(noteRect.top, strongRect.bottom);
    EXPECT_LE(noteRect.bottom, okRect.top);
    dialog.EndDialog(IDCANCEL);
}

// Records whether the wait cursor was up at each read of the database file.
class CursorAtReads : public FileLayer {
  public:
    ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) override {
        waitAtRead.push_back(GetCursor() == LoadCursorA(nullptr, IDC_WAIT));
        return SystemFileLayer().ReadAll(path, bytes);
    }
    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        return SystemFileLayer().CreateNew(path, file);
    }
    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        return SystemFileLayer().Replace(from, to);
    }
    bool Remove(const std::string& path) override { return SystemFileLayer().Remove(path); }
    // Only looks, as the system's layer does: no read.
    bool NothingAt(const std::string& path) override { return SystemFileLayer().NothingAt(path); }
    std::vector<bool> waitAtRead;
};

// 8
TEST_F(FileProtection, TheWaitCursorIsUpWhileTheKeyIsDerived) {
    LogIn(FileFormat::Classic);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    CursorAtReads layer;
    m_folder.Session().SetFileLayer(&layer);
    {
        CFileProtectionDlg dialog(m_folder.Session());
        ASSERT_TRUE(dialog.Create());
        ui_test::Click(dialog.m_hWnd, IDC_PROTECTION_STRONG);
        ui_test::Click(dialog.m_hWnd, IDOK);
        ASSERT_FALSE(layer.waitAtRead.empty());
        EXPECT_EQ(layer.waitAtRead, std::vector<bool>(layer.waitAtRead.size(), true));
        EXPECT_EQ(GetCursor(), arrow) << "back once the switch is done";
        EXPECT_EQ(m_folder.Database().Format(), FileFormat::Strong);
    }
    layer.waitAtRead.clear();
    CSecurityDlg login;
    login.m_pSession = &m_folder.Session();
    ASSERT_TRUE(login.Create());
    ui_test::Type(login.m_hWnd, IDC_SECURITY_PASSWORD, "pw");
    ui_test::Click(login.m_hWnd, IDOK);
    EXPECT_TRUE(login.HasEnded());
    ASSERT_FALSE(layer.waitAtRead.empty());
    EXPECT_EQ(layer.waitAtRead, std::vector<bool>(layer.waitAtRead.size(), true));
    EXPECT_EQ(GetCursor(), arrow);
    m_folder.Session().SetFileLayer(nullptr);
}

// Control `id` of `dialog` lies below control `above` and above control
// `below`, overlapping neither.
void ExpectBetween(HWND dialog, int id, int above, int below) {
    const RECT middle = ui_test::WindowRect(GetDlgItem(dialog, id));
    EXPECT_GE(middle.top, ui_test::WindowRect(GetDlgItem(dialog, above)).bottom);
    EXPECT_LE(middle.bottom, ui_test::WindowRect(GetDlgItem(dialog, below)).top);
}

// 9
TEST_F(FileProtection, NamesHowTheKeyIsDerived) {
    struct KeyCase {
        const char* name;
        FileFormat format;
        StrongKdf kdf;
        const char* line;
    };
    const KeyCase rows[] = {
        {"classic", FileFormat::Classic, StrongKdf::Argon2id, ""},
        {"Argon2id", FileFormat::Strong, StrongKdf::Argon2id,
         "Key: Argon2id, 64 KiB, 1 pass, 2 lanes"},
        {"PBKDF2", FileFormat::Strong, StrongKdf::Pbkdf2Sha256,
         "Key: PBKDF2-HMAC-SHA256, 1,000 rounds: OK with strong protection renews it with "
         "Argon2id"},
    };
    for (const KeyCase& row : rows) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        MakeFileIn(folder, "pw", row.format, row.kdf);
        ASSERT_EQ(folder.Session().Open("pw"), OpenOutcome::Opened);
        CFileProtectionDlg dialog(folder.Session());
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        EXPECT_EQ(ui_test::Text(hwnd, IDC_PROTECTION_KEY), row.line);
        ExpectBetween(hwnd, IDC_PROTECTION_KEY, IDC_PROTECTION_NOTE, IDOK);
        dialog.EndDialog(IDCANCEL);
    }
}

// 10
TEST_F(FileProtection, OkRenewsAPbkdf2Key) {
    struct Way {
        const char* name;
        std::function<void(HWND)> act;
        bool renewed;
    };
    const Way ways[] = {
        {"OK clicked with the mouse", [](HWND d) { MouseOn(d, IDOK); }, true},
        {"Enter", [](HWND) { ui_test::PressKey(VK_RETURN); }, true},
        {"Esc", [](HWND) { ui_test::PressKey(VK_ESCAPE); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        DatabaseFolder folder;
        MakeFileIn(folder, "pw", FileFormat::Strong, StrongKdf::Pbkdf2Sha256);
        KeeperSession& session = folder.Session();
        ASSERT_EQ(session.Open("pw"), OpenOutcome::Opened);
        const std::vector<unsigned char> before = ReadBytes(folder.Path());
        ASSERT_EQ(StrongFormatNumber(before), kStrongFormatPbkdf2);
        ui_test::MessageBoxes boxes;
        CFileProtectionDlg dialog(session);
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(ui_test::MakeForeground(dialog.m_hWnd));
        ASSERT_TRUE(ui_test::Checked(dialog.m_hWnd, IDC_PROTECTION_STRONG));

        way.act(dialog.m_hWnd);
        ui_test::PumpInput();

        EXPECT_TRUE(dialog.HasEnded());
        const std::vector<unsigned char> after = ReadBytes(folder.Path());
        if (!way.renewed) {
            EXPECT_TRUE(boxes.Ids().empty());
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(dialog.Result(), IDOK);
        EXPECT_EQ(boxes.Ids(), std::vector<UINT>{IDS_NOW_STRONG});
        EXPECT_EQ(StrongFormatNumber(after), kStrongFormatArgon2id);
        StrongHeader header;
        ASSERT_TRUE(ReadStrongHeader(after, header));
        EXPECT_EQ(header.kdf.kdf, StrongKdf::Argon2id);
        EXPECT_EQ(header.kdf.argon2, kFastArgon2id.forNewKeys);
        EXPECT_EQ(session.KeyDerivation().kdf, StrongKdf::Argon2id);
        const Reading reading = folder.ReadFile("pw");
        EXPECT_TRUE(reading.matches);
        EXPECT_EQ(reading.entries, SampleEntries());

        // Now it has the protection OK asks for: nothing more is written.
        boxes.Clear();
        CFileProtectionDlg again(session);
        ASSERT_TRUE(again.Create());
        ui_test::Click(again.m_hWnd, IDOK);
        EXPECT_TRUE(again.HasEnded());
        EXPECT_TRUE(boxes.Ids().empty());
        EXPECT_EQ(ReadBytes(folder.Path()), after);
    }
}

// 11
TEST_F(FileProtection, TheClassicChoiceSaysWhatItIsFor) {
    LogIn(FileFormat::Strong);
    CFileProtectionDlg dialog(m_folder.Session());
    ASSERT_TRUE(dialog.Create());
    HWND hwnd = dialog.m_hWnd;
    EXPECT_EQ(ui_test::Text(hwnd, IDC_PROTECTION_CLASSIC),
              "&Classic protection, for earlier versions");
    EXPECT_EQ(ui_test::Text(hwnd, IDC_PROTECTION_CLASSIC_NOTE),
              "Only for a file that an earlier version of Keyfolio must open: anyone who has a "
              "copy of the file and of Keyfolio can read it.");
    ExpectBetween(hwnd, IDC_PROTECTION_CLASSIC_NOTE, IDC_PROTECTION_CLASSIC, IDC_PROTECTION_STRONG);
    dialog.EndDialog(IDCANCEL);
}

// 12
TEST(KeyDerivationLine, NamesTheFigures) {
    struct LineCase {
        StrongKdfParameters kdf;
        const char* line;
    };
    const LineCase rows[] = {
        {{StrongKdf::Argon2id, 0, {64 * 1024, 3, 4}}, "Key: Argon2id, 64 MiB, 3 passes, 4 lanes"},
        {{StrongKdf::Argon2id, 0, {1024 * 1024, 100, 16}},
         "Key: Argon2id, 1,024 MiB, 100 passes, 16 lanes"},
        {{StrongKdf::Argon2id, 0, {1000, 1, 1}}, "Key: Argon2id, 1,000 KiB, 1 pass, 1 lane"},
        {{StrongKdf::Pbkdf2Sha256, 600000, {}},
         "Key: PBKDF2-HMAC-SHA256, 600,000 rounds: OK with strong protection renews it with "
         "Argon2id"},
        {{StrongKdf::Pbkdf2Sha256, 100000000, {}},
         "Key: PBKDF2-HMAC-SHA256, 100,000,000 rounds: OK with strong protection renews it with "
         "Argon2id"},
        {{StrongKdf::Argon2id, 0, {}}, ""},
    };
    for (const LineCase& row : rows)
        EXPECT_EQ(KeyDerivationLine(row.kdf), row.line);
}

} // namespace
