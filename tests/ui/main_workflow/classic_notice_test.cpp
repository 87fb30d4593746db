// The notice about a file with classic protection, on the real main window.
// 1. After the login to a classic file the Classic Protection notice comes up
//    once: owned by the main window, naming the file's full path, Yes
//    focused and the default button, the tick clear; nothing written. It
//    does not come again when the window comes to the front, nor after a
//    lock and unlock. No notice for a strong file, nor for a new file.
// 2. Yes (a click, Enter, Alt+Y; with the tick too): the file is written at
//    once with strong protection, format 2, its key from Argon2id at the
//    cost new keys get; 118 says so; every entry is kept and listed; nothing
//    is remembered in [ClassicFiles].
// 3. No (a click, Esc, Alt+N, Tab to No and Space, the close box): the file
//    byte for byte as it was, no message, nothing remembered; the next start
//    offers again. The focus is then in the description box, and typing
//    lands there.
// 4. No with "Don't ask again for this file" (a click on the tick, Alt+D,
//    Tab to the tick and Space): the file's full path becomes [ClassicFiles]
//    File1 and later starts do not offer, also under the path in other
//    letter case; another classic file is still offered and its tick goes to
//    File2. A relative database name is remembered as its full path.
// 5. Tab from Yes goes to No, Help, the tick and back to Yes; Shift+Tab the
//    other way.
// 6. Yes when the switch cannot be done: a read-only file gives 124 and stays
//    classic, byte for byte; a master password changed by another program
//    meanwhile gives 120, the Security dialog asks for the new one, and then
//    the file is switched (118).
// 7. [Security] ClassicNotice=0: no notice.
// 8. A lock while the notice is up closes it: the file and [ClassicFiles]
//    untouched even with the tick; after the unlock no notice.
#include "workflow_support.h"

#include "database/strong_file.h"
#include "keeper/classic_notice_rules.h"
#include "support/keyboard_mouse.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

using namespace workflow_test;

namespace {

constexpr StrongArgon2idLimits kFastArgon2id{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}};

// What the notice showed when it came up.
struct NoticeSeen {
    bool seen = false;
    HWND owner = nullptr;
    std::string file;
    int focused = 0;
    int defaultId = 0;
    bool ticked = false;
};

// An answer to the notice, given as the user gives it.
using Answer = std::function<void(HWND notice)>;

void Mouse(HWND notice, int id) {
    ui_test::ClickWithMouse(GetDlgItem(notice, id));
}

// Records what the notice shows, then answers it with `answer`.
ui_test::ModalDialogs::Action AnswerNotice(Answer answer, NoticeSeen* seen = nullptr) {
    return [answer, seen](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_CLASSIC_NOTICE));
        HWND hwnd = dialog.m_hWnd;
        if (seen) {
            seen->seen = true;
            seen->owner = GetWindow(hwnd, GW_OWNER);
            seen->file = ui_test::Text(hwnd, IDC_CLASSIC_FILE);
            seen->focused = GetDlgCtrlID(GetFocus());
            seen->defaultId = LOWORD(SendMessageA(hwnd, DM_GETDEFID, 0, 0));
            seen->ticked = ui_test::Checked(hwnd, IDC_CLASSIC_DONT_ASK);
        }
        ui_test::MakeForeground(hwnd);
        answer(hwnd);
        // What the answer set going; once the notice has ended its loop
        // takes nothing more.
        if (!dialog.HasEnded())
            ui_test::PumpInput();
        if (!dialog.HasEnded()) {
            ADD_FAILURE() << "the notice is still up";
            dialog.EndDialog(IDCANCEL);
        }
    };
}

struct Way {
    const char* name;
    Answer answer;
};

const Way kYes[] = {
    {"a click on Yes", [](HWND n) { Mouse(n, IDOK); }},
    {"Enter", [](HWND) { ui_test::PressKey(VK_RETURN); }},
    {"Alt+Y", [](HWND) { ui_test::PressAltKey('Y'); }},
    {"the tick and a click on Yes",
     [](HWND n) {
         Mouse(n, IDC_CLASSIC_DONT_ASK);
         Mouse(n, IDOK);
     }},
};

const Way kNo[] = {
    {"a click on No", [](HWND n) { Mouse(n, IDCANCEL); }},
    {"Esc", [](HWND) { ui_test::PressKey(VK_ESCAPE); }},
    {"Alt+N", [](HWND) { ui_test::PressAltKey('N'); }},
    {"Tab to No and Space",
     [](HWND) {
         ui_test::PressKey(VK_TAB);
         ui_test::PressKey(VK_SPACE);
     }},
    {"the close box", [](HWND n) { SendMessageA(n, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

const Way kNoWithTick[] = {
    {"a click on the tick and on No",
     [](HWND n) {
         Mouse(n, IDC_CLASSIC_DONT_ASK);
         Mouse(n, IDCANCEL);
     }},
    {"Alt+D and Esc",
     [](HWND) {
         ui_test::PressAltKey('D');
         ui_test::PressKey(VK_ESCAPE);
     }},
    {"Tab to the tick, Space, Shift+Tab to No and Enter",
     [](HWND) {
         for (int i = 0; i < 3; ++i)
             ui_test::PressKey(VK_TAB);
         ui_test::PressKey(VK_SPACE);
         ui_test::PressShiftKey(VK_TAB);
         ui_test::PressShiftKey(VK_TAB);
         ui_test::PressKey(VK_RETURN);
     }},
};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

unsigned StrongFormatNumber(const std::vector<unsigned char>& bytes) {
    if (!IsStrongFile(bytes) || bytes.size() < 10)
        return 0;
    return bytes[8] | bytes[9] << 8;
}

class ClassicNotice : public WorkflowTest {
  protected:
    ClassicNotice() { ui_test::ClearProfileSection(kClassicFilesSection); }
    ~ClassicNotice() override { ui_test::ClearProfileSection(kClassicFilesSection); }

    // A new start of the window on `path` (default: Path()), logged in with
    // "Secret", the notice (if it comes) answered with `answer`. Whether the
    // notice came.
    bool Start(Answer answer, const std::string& path = "", NoticeSeen* seen = nullptr) {
        Discard();
        m_dialogs.Then(LoginWith({"Secret"})).Then(AnswerNotice(std::move(answer), seen));
        const std::size_t before = m_dialogs.Opened().size();
        OpenWindow(path);
        const std::vector<UINT>& opened = m_dialogs.Opened();
        const bool came = std::count(opened.begin() + static_cast<std::ptrdiff_t>(before),
                                     opened.end(), static_cast<UINT>(IDD_CLASSIC_NOTICE)) > 0;
        if (!came)
            m_dialogs.DropActions(); // the answer was not needed
        return came;
    }

    static std::string Listed(int number) {
        return ui_test::ReadProfile(kClassicFilesSection, ClassicFileKey(number).c_str());
    }

    // The notice is given in these tests whatever the settings held.
    ui_test::ScopedProfileValue m_noticeOn{"Security", "ClassicNotice", "1"};
    ScopedStrongArgon2idLimits m_fast{kFastArgon2id};
};

// 1
TEST_F(ClassicNotice, ComesOnceAfterTheLogin) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    const std::vector<unsigned char> before = ReadBytes(Path());
    NoticeSeen seen;
    ASSERT_TRUE(Start([](HWND) { ui_test::PressKey(VK_ESCAPE); }, "", &seen));
    ASSERT_FALSE(Closed());
    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_CLASSIC_NOTICE}));
    EXPECT_EQ(seen.owner, Hwnd());
    EXPECT_EQ(seen.file, Path());
    EXPECT_EQ(seen.focused, IDOK);
    EXPECT_EQ(seen.defaultId, IDOK);
    EXPECT_FALSE(seen.ticked);
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_EQ(ReadBytes(Path()), before);

    // Coming to the front, then a lock and an unlock: not again.
    SendMessageA(Hwnd(), WM_REFRESH_FILE, 0, 0);
    m_dialogs.Then(LoginWith({"Secret"}));
    ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    ui_test::PressCtrlKey('L');
    ui_test::PumpInput();
    ui_test::PumpMessages();
    EXPECT_FALSE(Dlg().IsLocked());
    EXPECT_EQ(m_dialogs.Opened(),
              (std::vector<UINT>{IDD_SECURITY, IDD_CLASSIC_NOTICE, IDD_SECURITY}));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail"}));
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(ClassicNotice, NotForAStrongFileNorANewOne) {
    // A new file: strong from the start; the save keeps it so.
    EXPECT_FALSE(Start([](HWND) {}));
    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "First");
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(IsStrongFile(ReadBytes(Path())));
    // The file it wrote, at the next start.
    EXPECT_FALSE(Start([](HWND) {}));
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"First"});
}

// 2
TEST_F(ClassicNotice, YesSwitchesTheFileToStrong) {
    for (const Way& way : kYes) {
        SCOPED_TRACE(way.name);
        MakeFile(Path(), "Secret", {kBank, kMail});
        m_boxes.Clear();
        ASSERT_TRUE(Start(way.answer));
        ASSERT_FALSE(Closed());
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_NOW_STRONG});
        ASSERT_EQ(m_boxes.Calls().size(), 1u);
        EXPECT_EQ(m_boxes.Calls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        const std::vector<unsigned char> bytes = ReadBytes(Path());
        EXPECT_EQ(StrongFormatNumber(bytes), kStrongFormatArgon2id);
        StrongHeader header;
        ASSERT_TRUE(ReadStrongHeader(bytes, header));
        EXPECT_EQ(header.kdf.kdf, StrongKdf::Argon2id);
        EXPECT_EQ(header.kdf.argon2, kFastArgon2id.forNewKeys);
        EXPECT_EQ(Dlg().m_session.Format(), FileFormat::Strong);
        EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail}));
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
                  (std::vector<std::string>{"Bank", "Mail"}));
        CheckInvariants("after Yes");
        EXPECT_EQ(Listed(1), "");
        // Strong now: the next start has nothing to say.
        EXPECT_FALSE(Start([](HWND) {}));
    }
}

// 3
TEST_F(ClassicNotice, NoKeepsTheFileClassicAndAsksAgainNextTime) {
    for (const Way& way : kNo) {
        SCOPED_TRACE(way.name);
        MakeFile(Path(), "Secret", {kBank, kMail});
        const std::vector<unsigned char> before = ReadBytes(Path());
        m_boxes.Clear();
        ASSERT_TRUE(Start(way.answer));
        ASSERT_FALSE(Closed());
        EXPECT_TRUE(m_boxes.Ids().empty());
        EXPECT_EQ(ReadBytes(Path()), before);
        EXPECT_EQ(Dlg().m_session.Format(), FileFormat::Classic);
        EXPECT_EQ(Listed(1), "");
        ExpectShown(StartState(), "after No");

        // The keyboard goes on where the login leaves it.
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
        EXPECT_EQ(ui_test::FocusedControl(), GetDlgItem(Hwnd(), IDC_DESCRIPTION));
        ui_test::TypeKeys("x");
        EXPECT_EQ(ui_test::Text(Hwnd(), IDC_DESCRIPTION), "x");

        EXPECT_TRUE(Start([](HWND) { ui_test::PressKey(VK_ESCAPE); })) << "not offered again";
        EXPECT_EQ(ReadBytes(Path()), before);
    }
}

// 4
TEST_F(ClassicNotice, NoWithTheTickIsRememberedForThatFileOnly) {
    const std::string other = Folder().Path("other.dat");
    for (const Way& way : kNoWithTick) {
        SCOPED_TRACE(way.name);
        ui_test::ClearProfileSection(kClassicFilesSection);
        MakeFile(Path(), "Secret", {kBank, kMail});
        MakeFile(other, "Secret", {kMail});
        const std::vector<unsigned char> before = ReadBytes(Path());
        m_boxes.Clear();

        ASSERT_TRUE(Start(way.answer));
        EXPECT_TRUE(m_boxes.Ids().empty());
        EXPECT_EQ(ReadBytes(Path()), before);
        EXPECT_EQ(Listed(1), Path());
        EXPECT_EQ(Listed(2), "");

        EXPECT_FALSE(Start([](HWND) {})) << "offered again for the file";
        EXPECT_FALSE(Start([](HWND) {}, Upper(Path()))) << "offered under other letter case";
        EXPECT_EQ(m_dialogs.Unexpected(), 0);

        // Another classic file is still offered; its tick comes next.
        ASSERT_TRUE(Start(way.answer, other));
        EXPECT_EQ(Listed(1), Path());
        EXPECT_EQ(Listed(2), other);
        EXPECT_FALSE(Start([](HWND) {}, other));
        EXPECT_EQ(ReadBytes(Path()), before);
    }
}

TEST_F(ClassicNotice, ARelativeNameIsRememberedAsItsFullPath) {
    MakeFile(Path(), "Secret", {kBank});
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(Folder().Path().c_str()));
    NoticeSeen seen;
    const bool came = Start(kNoWithTick[0].answer, "keyfolio.dat", &seen);
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(came);
    EXPECT_EQ(seen.file, Path());
    EXPECT_EQ(Listed(1), Path());
    EXPECT_FALSE(Start([](HWND) {}));
}

// 5
TEST_F(ClassicNotice, TabOrder) {
    MakeFile(Path(), "Secret", {kBank});
    std::vector<int> forward, backward;
    ASSERT_TRUE(Start([&](HWND) {
        for (int i = 0; i < 4; ++i) {
            ui_test::PressKey(VK_TAB);
            forward.push_back(GetDlgCtrlID(GetFocus()));
        }
        for (int i = 0; i < 4; ++i) {
            ui_test::PressShiftKey(VK_TAB);
            backward.push_back(GetDlgCtrlID(GetFocus()));
        }
        ui_test::PressKey(VK_ESCAPE);
    }));
    EXPECT_EQ(forward, (std::vector<int>{IDCANCEL, IDC_HELP_BUTTON, IDC_CLASSIC_DONT_ASK, IDOK}));
    EXPECT_EQ(backward, (std::vector<int>{IDC_CLASSIC_DONT_ASK, IDC_HELP_BUTTON, IDCANCEL, IDOK}));
    EXPECT_EQ(Listed(1), "") << "Tab ticks nothing";
}

// 6
TEST_F(ClassicNotice, YesWhenTheSwitchCannotBeDone) {
    {
        SCOPED_TRACE("a read-only file");
        MakeFile(Path(), "Secret", {kBank, kMail});
        SetReadOnly(Path(), true);
        const std::vector<unsigned char> before = ReadBytes(Path());
        m_boxes.Clear();
        ASSERT_TRUE(Start([](HWND) { ui_test::PressKey(VK_RETURN); }));
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_SWITCH_FAILED});
        EXPECT_EQ(ReadBytes(Path()), before);
        EXPECT_EQ(Dlg().m_session.Format(), FileFormat::Classic);
        EXPECT_EQ(Listed(1), "");
        Discard();
        SetReadOnly(Path(), false);
    }
    {
        SCOPED_TRACE("the master password changed meanwhile");
        MakeFile(Path(), "Secret", {kBank, kMail});
        m_boxes.Clear();
        m_dialogs.Then(LoginWith({"Secret"}))
            .Then(AnswerNotice([this](HWND) {
                MakeFile(Path(), "Elsewhere", {kBank});
                ui_test::PressKey(VK_RETURN);
            }))
            .Then(LoginWith({"Elsewhere"}));
        const std::size_t earlier = m_dialogs.Opened().size();
        OpenWindow();
        ASSERT_FALSE(Closed());
        EXPECT_EQ(
            std::vector<UINT>(m_dialogs.Opened().begin() + static_cast<std::ptrdiff_t>(earlier),
                              m_dialogs.Opened().end()),
            (std::vector<UINT>{IDD_SECURITY, IDD_CLASSIC_NOTICE, IDD_SECURITY}));
        EXPECT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_CHANGED_OTHER_PASSWORD, IDS_NOW_STRONG}));
        EXPECT_EQ(StrongFormatNumber(ReadBytes(Path())), kStrongFormatArgon2id);
        EXPECT_EQ(ReadFile(Path(), "Elsewhere").entries, std::vector<Entry>{kBank});
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
    }
}

// 7
TEST_F(ClassicNotice, SilencedByTheSetting) {
    MakeFile(Path(), "Secret", {kBank});
    const ui_test::ScopedProfileValue off("Security", "ClassicNotice", "0");
    EXPECT_FALSE(Start([](HWND) {}));
    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_SECURITY});
    EXPECT_EQ(Listed(1), "");
}

// 8
TEST_F(ClassicNotice, ALockClosesItWithoutAnAnswer) {
    MakeFile(Path(), "Secret", {kBank});
    const std::vector<unsigned char> before = ReadBytes(Path());
    m_dialogs.Then(LoginWith({"Secret"}))
        .Then(AnswerNotice([this](HWND n) {
            Mouse(n, IDC_CLASSIC_DONT_ASK);
            // Windows locks the session.
            SendMessageA(Hwnd(), WM_WTSSESSION_CHANGE, 0x7, 1);
        }))
        .Then(LoginWith({"Secret"}));
    OpenWindow();
    ui_test::PumpMessages();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(m_dialogs.Opened(),
              (std::vector<UINT>{IDD_SECURITY, IDD_CLASSIC_NOTICE, IDD_SECURITY}));
    EXPECT_FALSE(Dlg().IsLocked());
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_EQ(Listed(1), "");
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
}

} // namespace
