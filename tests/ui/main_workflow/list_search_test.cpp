// Typing into the open description list looks the list up and never edits
// the entry shown, with real keyboard and mouse input.
// 1. An entry shown, unchanged: F4, a typed start of another description,
//    Enter (or a click on the found item) shows the found entry with no
//    question, and the file is as it was.
// 2. The same with Esc: the list closes, the box shows the entry's
//    description again, nothing is changed, Save stays disabled.
// 3. An edit made before the list opened: the pick asks to save that edit
//    only; Yes stores the text typed before, not the search.
// 4. A new entry typed, then the list opened and an item picked: Yes saves
//    the new entry under the description typed before the list opened.
// 5. The same with a description that exists: Yes is refused as a
//    duplicate, and the new entry stays as typed, Save enabled, its
//    description in the box.
#include "support/keyboard_mouse.h"
#include "workflow_support.h"

#include <algorithm>

using namespace workflow_test;

namespace {

using ui_test::PressKey;
using ui_test::TypeKeys;

const Entry kZoo = {"Zoo club 019", {"zed", "zoopw", "", "", ""}};
const Entry kWiki = {"Wiki", {"wendy", "wikipw", "", "", ""}};

std::vector<Entry> Sorted(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.description < b.description; });
    return entries;
}

class ListSearch : public WorkflowTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kWiki, kZoo});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
        m_before = ReadBytes(Path());
    }
    void FocusBox() {
        SendMessageA(Hwnd(), WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(Hwnd(), IDC_DESCRIPTION)), TRUE);
        ui_test::PumpInput();
    }
    // Opens the list with F4 and types `text` into it.
    void SearchFor(const std::string& text) {
        FocusBox();
        PressKey(VK_F4);
        ASSERT_TRUE(SendDlgItemMessageA(Hwnd(), IDC_DESCRIPTION, CB_GETDROPPEDSTATE, 0, 0))
            << "F4 did not open the list";
        TypeKeys(text);
    }
    void Settle() {
        ui_test::PumpInput();
        ui_test::PumpMessages();
    }
    std::vector<unsigned char> m_before;
};

// 1
TEST_F(ListSearch, TypedSearchShowsTheFoundEntryAndChangesNothing) {
    struct Case {
        const char* name;
        bool byMouse;
    };
    for (const Case c : {Case{"Enter", false}, Case{"click", true}}) {
        SCOPED_TRACE(c.name);
        ChooseFromList(Hwnd(), kZoo.description);
        ExpectShown(StoredState(kZoo), "Zoo shown");
        m_boxes.Clear();
        SearchFor("Wiki");
        if (c.byMouse) {
            ChooseFromList(Hwnd(), kWiki.description);
        } else {
            PressKey(VK_RETURN);
        }
        Settle();
        EXPECT_TRUE(m_boxes.Ids().empty()) << "the pick asked a question";
        ExpectShown(StoredState(kWiki), "after the search");
        EXPECT_EQ(ReadBytes(Path()), m_before) << "the file changed";
    }
}

// 2
TEST_F(ListSearch, EscDropsTheSearch) {
    ChooseFromList(Hwnd(), kZoo.description);
    m_boxes.Clear();
    SearchFor("Wik");
    PressKey(VK_ESCAPE);
    Settle();
    EXPECT_FALSE(SendDlgItemMessageA(Hwnd(), IDC_DESCRIPTION, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(m_boxes.Ids().empty());
    ExpectShown(StoredState(kZoo), "after Esc");
    EXPECT_EQ(ReadBytes(Path()), m_before);
}

// 3
TEST_F(ListSearch, PickAfterAnEditOffersToSaveThatEditOnly) {
    ChooseFromList(Hwnd(), kZoo.description);
    ui_test::Type(Hwnd(), IDC_USER_NAME, "zara");
    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    SearchFor("Wiki");
    PressKey(VK_RETURN);
    Settle();
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
    ExpectShown(StoredState(kWiki), "after the pick");
    Entry edited = kZoo;
    edited.texts.user = "zara";
    EXPECT_EQ(Sorted(ReadFile(Path(), "Secret").entries), Sorted({kBank, kWiki, edited}));
}

// 4
TEST_F(ListSearch, NewEntryTypedBeforeTheListIsSavedUnderItsOwnDescription) {
    ui_test::Click(Hwnd(), IDC_NEW);
    Settle();
    FocusBox();
    TypeKeys("Netf");
    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    PressKey(VK_F4);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    Settle();
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
    const std::vector<Entry> entries = ReadFile(Path(), "Secret").entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                           [](const Entry& e) { return e.description == "Netf"; }),
              entries.end())
        << "the new entry was not saved as typed";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_DESCRIPTION)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_SAVE))) << "Save left enabled";
}

// 5
TEST_F(ListSearch, RefusedSaveBeforeAPickKeepsTheNewEntryAsTyped) {
    ui_test::Click(Hwnd(), IDC_NEW);
    Settle();
    FocusBox();
    TypeKeys("Bank");
    ui_test::Type(Hwnd(), IDC_USER_NAME, "dave");
    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    FocusBox();
    PressKey(VK_F4);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    Settle();
    EXPECT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_PROMPT_SAVE, IDS_DUPLICATE_DESCRIPTION}));
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_DESCRIPTION), "Bank");
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_USER_NAME), "dave");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_SAVE)));
    EXPECT_EQ(ReadBytes(Path()), m_before);
}

} // namespace
