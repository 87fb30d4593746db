// Conflict copies in the real main window.
// 1. At the login, a conflict copy beside the file opens the Conflict Copies
//    dialog listing it, Merge focused; Enter merges: the copy's new entry is
//    added, its changed entry kept beside, the copy removed, the list shows
//    them all and message 136 says so.
// 2. Not now (Esc) leaves the copy; the window coming to the front does not
//    ask again, until another copy appears.
// 3. A copy under another master password asks for it (the Conflict Copy
//    Password dialog, the field focused): typed and Enter merges it; Skip,
//    clicked with the mouse, keeps it and message 137 names it. A damaged
//    copy is kept and named too. A wrong password for the copy says so
//    (message 112) and asks again; the right one then merges it.
// 4. By the keyboard: F1 in both dialogs opens the help of conflict copies,
//    Alt+C goes to the list, Tab goes on to Merge, Not now, Help and back,
//    Alt+M merges, Alt+S skips.
// 5. 25 damaged copies: the dialog lists the first 20 by name and then
//    "and 5 more"; merged, each is kept, and message 137 names the first 20
//    and how many more.
#include "workflow_support.h"

#include "support/test_services.h"
#include "help/context_ids.h"

#include "keeper/keeper_session.h"
#include "support/keyboard_mouse.h"

#include <fstream>
#include <string>

using namespace workflow_test;

namespace {

const char kCopy[] = "keyfolio.sync-conflict-20261216-184512-ABCDEFG.dat";
const Entry kBankElsewhere = {"Bank", {"alice", "n3w", "pet", "http://bank.example", "savings"}};
const Entry kShop = {"Shop", {"dave", "pw", "", "", ""}};

class Conflicts : public WorkflowTest {
  protected:
    std::string Copy(const char* name = kCopy) const { return Folder().Path(name); }
};

std::vector<std::string> Listed(HWND dialog) {
    std::vector<std::string> names;
    HWND list = GetDlgItem(dialog, IDC_CONFLICT_LIST);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[512] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    return names;
}

// 1
TEST_F(Conflicts, MergedAtTheLoginByTheKeyboard) {
    MakeFile(Path(), "Secret", {kBank});
    MakeFile(Copy(), "Secret", {kBankElsewhere, kShop});
    std::vector<std::string> listed;
    bool mergeFocused = false;
    m_dialogs.Then(LoginWith({"Secret"})).Then([&](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_CONFLICTS));
        listed = Listed(dialog.m_hWnd);
        mergeFocused = GetFocus() == GetDlgItem(dialog.m_hWnd, IDOK);
        ui_test::PressKey(VK_RETURN);
    });
    OpenWindow();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(listed, std::vector<std::string>{kCopy});
    EXPECT_TRUE(mergeFocused);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_CONFLICTS_MERGED});
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    EXPECT_NE(m_boxes.Calls()[0].text.find("1 copy, 1 entry added, 1 entry kept beside"),
              std::string::npos)
        << m_boxes.Calls()[0].text;
    EXPECT_FALSE(FileExists(Copy()));
    const std::vector<std::string> expected = {"Bank", "Bank (from conflict copy 2026-12-16)",
                                               "Shop"};
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), expected);
    const FileContent file = ReadFile(Path(), "Secret");
    ASSERT_EQ(file.entries.size(), 3u);
    EXPECT_EQ(file.entries[1].texts, kBankElsewhere.texts);
    CheckInvariants("after the merge");
}

// 2
TEST_F(Conflicts, NotNowIsNotAskedAgainUntilAnotherCopyComes) {
    MakeFile(Path(), "Secret", {kBank});
    MakeFile(Copy(), "Secret", {kShop});
    m_dialogs.Then(LoginWith({"Secret"})).Then([](CDialog&) { ui_test::PressKey(VK_ESCAPE); });
    OpenWindow();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(m_dialogs.Opened().size(), 2u);
    EXPECT_TRUE(FileExists(Copy()));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});

    // The window comes to the front again: nothing asked.
    SendMessageA(Hwnd(), WM_REFRESH_FILE, 0, 0);
    EXPECT_EQ(m_dialogs.Opened().size(), 2u);

    // Another copy: both offered; merged with a click on Merge.
    const char second[] = "keyfolio (conflicted copy 2026-12-17 101010).dat";
    MakeFile(Copy(second), "Secret", {kMail});
    std::vector<std::string> listed;
    m_dialogs.Then([&](CDialog& dialog) {
        listed = Listed(dialog.m_hWnd);
        ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDOK));
    });
    m_boxes.Answer(IDOK);
    SendMessageA(Hwnd(), WM_REFRESH_FILE, 0, 0);
    EXPECT_EQ(listed, (std::vector<std::string>{second, kCopy}));
    EXPECT_FALSE(FileExists(Copy()));
    EXPECT_FALSE(FileExists(Copy(second)));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail", "Shop"}));
}

// 3
TEST_F(Conflicts, ACopyUnderAnotherPasswordOrDamaged) {
    MakeFile(Path(), "Secret", {kBank});
    const char other[] = "keyfolio (Laptop's conflicted copy 2026-12-18).dat";
    const char damaged[] = "keyfolio (conflicted copy 2026-12-19 090000).dat";
    const char skipped[] = "keyfolio.sync-conflict-20261220-120000-ZZZZZZZ.dat";
    MakeFile(Copy(other), "Laptop", {kShop});
    MakeFile(Copy(skipped), "Laptop", {kMail});
    {
        std::ofstream out(Copy(damaged), std::ios::binary);
        out << "not a database";
    }
    bool fieldFocused = false;
    m_dialogs.Then(LoginWith({"Secret"}))
        .Then([](CDialog&) { ui_test::PressKey(VK_RETURN); })
        .Then([&](CDialog& dialog) {
            // The copies are taken in the order of their names.
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_COPY_PASSWORD));
            EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_COPY_NAME), other);
            fieldFocused = GetFocus() == GetDlgItem(dialog.m_hWnd, IDC_COPY_PASSWORD);
            ui_test::TypeKeys("Laptop");
            ui_test::PressKey(VK_RETURN);
        })
        .Then(
            [](CDialog& dialog) { ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDCANCEL)); });
    OpenWindow();
    ASSERT_FALSE(Closed());
    EXPECT_TRUE(fieldFocused);
    EXPECT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_CONFLICTS_MERGED, IDS_CONFLICTS_KEPT}));
    ASSERT_EQ(m_boxes.Calls().size(), 2u);
    EXPECT_NE(m_boxes.Calls()[1].text.find(damaged), std::string::npos);
    EXPECT_NE(m_boxes.Calls()[1].text.find(skipped), std::string::npos);
    EXPECT_FALSE(FileExists(Copy(other)));
    EXPECT_TRUE(FileExists(Copy(damaged)));
    EXPECT_TRUE(FileExists(Copy(skipped)));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Shop"}));
    // The merged file keeps its own master password.
    const FileContent file = ReadFile(Path(), "Secret");
    EXPECT_TRUE(file.loaded && file.matches);
}

// 3
TEST_F(Conflicts, AWrongPasswordForACopyAsksAgain) {
    MakeFile(Path(), "Secret", {kBank});
    MakeFile(Copy(), "Laptop", {kShop});
    int asked = 0;
    const auto answer = [&](const char* typed) {
        return [&asked, typed](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_COPY_PASSWORD));
            ++asked;
            ui_test::TypeKeys(typed);
            ui_test::PressKey(VK_RETURN);
        };
    };
    m_dialogs.Then(LoginWith({"Secret"}))
        .Then([](CDialog&) { ui_test::PressKey(VK_RETURN); })
        .Then(answer("Wrong"))
        .Then(answer("Laptop"));
    OpenWindow();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_WRONG_PASSWORD, IDS_CONFLICTS_MERGED}));
    EXPECT_FALSE(FileExists(Copy()));
    EXPECT_FALSE(FileExists(Copy() + ".lock"));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Shop"}));
}

// 4
TEST_F(Conflicts, F1AndTheAccessKeys) {
    MakeFile(Path(), "Secret", {kBank});
    MakeFile(Copy(), "Other", {kShop});
    std::vector<DWORD> contexts;
    test_services::SetHelpHandler([&](const std::string&, DWORD context) {
        contexts.push_back(context);
        return true;
    });
    int focusedAfterAltC = 0;
    std::vector<int> tabOrder;
    m_dialogs.Then(LoginWith({"Secret"}))
        .Then([&](CDialog& dialog) {
            ui_test::MakeForeground(dialog.m_hWnd);
            ui_test::PressKey(VK_F1);
            ui_test::PressAltKey('C');
            focusedAfterAltC = GetDlgCtrlID(GetFocus());
            for (int i = 0; i < 4; ++i) {
                ui_test::PressKey(VK_TAB);
                tabOrder.push_back(GetDlgCtrlID(GetFocus()));
            }
            ui_test::PressAltKey('M');
        })
        .Then([&](CDialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_COPY_PASSWORD));
            ui_test::MakeForeground(dialog.m_hWnd);
            ui_test::PressKey(VK_F1);
            ui_test::PressAltKey('S');
        });
    OpenWindow();
    test_services::SetHelpHandler(nullptr);
    ASSERT_FALSE(Closed());
    EXPECT_EQ(contexts, (std::vector<DWORD>{IDH_CONFLICTS, IDH_CONFLICTS}));
    EXPECT_EQ(focusedAfterAltC, IDC_CONFLICT_LIST);
    EXPECT_EQ(tabOrder, (std::vector<int>{IDOK, IDCANCEL, IDC_HELP_BUTTON, IDC_CONFLICT_LIST}));
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_CONFLICTS_KEPT});
    EXPECT_TRUE(FileExists(Copy()));
}

// 5
TEST_F(Conflicts, ManyCopiesAreListedUpToTwenty) {
    MakeFile(Path(), "Secret", {kBank});
    for (int i = 10; i < 35; ++i) {
        std::ofstream out(
            Copy(("keyfolio.sync-conflict-20261216-1845" + std::to_string(i) + "-ABCDEFG.dat")
                     .c_str()),
            std::ios::binary);
        out << "not a database";
    }
    std::vector<std::string> listed;
    m_dialogs.Then(LoginWith({"Secret"})).Then([&](CDialog& dialog) {
        listed = Listed(dialog.m_hWnd);
        ui_test::PressKey(VK_RETURN);
    });
    OpenWindow();
    ASSERT_FALSE(Closed());
    ASSERT_EQ(listed.size(), 21u);
    EXPECT_EQ(listed.front(), "keyfolio.sync-conflict-20261216-184510-ABCDEFG.dat");
    EXPECT_EQ(listed[19], "keyfolio.sync-conflict-20261216-184529-ABCDEFG.dat");
    EXPECT_EQ(listed.back(), "and 5 more");
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_CONFLICTS_KEPT});
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    const std::string& text = m_boxes.Calls()[0].text;
    EXPECT_NE(text.find("-184529-ABCDEFG.dat, and 5 more."), std::string::npos) << text;
    EXPECT_EQ(text.find("-184530-"), std::string::npos) << text;
}

} // namespace
