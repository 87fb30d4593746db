// Picks that find no entry, and selection ends with no item selected.
// 1. A selection end while no list item is selected (the box holds typed
//    text matching no item): nothing at all happens, no question, the box
//    keeps its text; in each of the three modes.
// 2. A list item whose description has no entry: the pick leads to the
//    nothing-shown mode (fields disabled and empty, Save, Cancel and Delete
//    disabled, the box emptied); typing then does nothing; New leads out.
// 3. The same arising from the workflow: a stored entry renamed but not
//    saved, its old item picked and the prompt answered Yes: the rename is
//    stored, the old description has no entry any more, nothing is shown.
// 4. A pick of the entry being edited, answered No: its stored texts come
//    back.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

class OddPicks : public SessionTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
    }
    // The list closes with no item selected.
    Act SelectionEndWithoutItem() {
        return Do([this] {
            HWND combo = GetDlgItem(Hwnd(), IDC_DESCRIPTION);
            ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
            SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(combo));
        });
    }
};

// 1
TEST_F(OddPicks, SelectionEndWithoutAnItemDoesNothing) {
    Shown edited = StoredState(kBank);
    edited.box = "Xyz";
    edited.buttons = "LSCD";
    edited.modified = true;
    Shown typedNew = StartState();
    typedNew.box = "Qrs";
    typedNew.buttons = "SC";
    typedNew.modified = true;
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"type a description matching no item", TypeIn(IDC_DESCRIPTION, "Xyz"), edited},
        {"selection end, stored entry", SelectionEndWithoutItem(), edited},
        {"New, No", Press(IDC_NEW, {IDNO}), StartState(), {IDS_PROMPT_SAVE}},
        {"type a description", TypeIn(IDC_DESCRIPTION, "Qrs"), typedNew},
        {"selection end, new entry", SelectionEndWithoutItem(), typedNew},
        {"Cancel", Press(IDC_CANCEL_ENTRY), NothingState()},
        {"type in the box", TypeIn(IDC_DESCRIPTION, "Tuv"), NothingState("Tuv")},
        {"selection end, nothing shown", SelectionEndWithoutItem(), NothingState("Tuv")},
    });
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail}));
}

// 2
TEST_F(OddPicks, ItemWithoutAnEntryShowsNothing) {
    // An item the database does not hold; the list no longer mirrors the
    // database, so the steps are checked one by one here.
    SendDlgItemMessageA(Hwnd(), IDC_DESCRIPTION, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>("Ghost"));
    ChooseFromList(Hwnd(), "Bank");
    ui_test::Type(Hwnd(), IDC_USER_NAME, "carol");
    m_boxes.Clear();
    m_boxes.Answer(IDNO);
    ChooseFromList(Hwnd(), "Ghost");
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
    ExpectShown(NothingState(), "pick Ghost");
    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "Bank");
    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "");
    ExpectShown(NothingState(), "typing after the pick");
    ui_test::Click(Hwnd(), IDC_NEW);
    ExpectShown(StartState(), "New");
    ChooseFromList(Hwnd(), "Ghost");
    ExpectShown(NothingState(), "pick Ghost from a new entry");
    ChooseFromList(Hwnd(), "Mail");
    ExpectShown(StoredState(kMail), "pick Mail");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail}));
}

// 3
TEST_F(OddPicks, OldItemOfAnUnsavedRenamePickedWithYes) {
    Entry renamed = kBank;
    renamed.description = "Bank 2";
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"rename",
         TypeIn(IDC_DESCRIPTION, "Bank 2"),
         {.box = "Bank 2",
          .fields = true,
          .texts = kBank.texts,
          .buttons = "LSCD",
          .modified = true,
          .current = "Bank",
          .entry = "Bank"}},
        {"pick the old item, Yes", Choose("Bank", {IDYES}), NothingState(), {IDS_PROMPT_SAVE}},
        {"pick the renamed entry", Choose("Bank 2"), StoredState(renamed)},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{renamed, kMail}));
}

// 4
TEST_F(OddPicks, PickOfTheEntryBeingEditedAnsweredNo) {
    Texts edited = kBank.texts;
    edited.hint = "changed";
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"change the hint",
         TypeIn(IDC_HINT, "changed"),
         {.box = "Bank",
          .fields = true,
          .texts = edited,
          .buttons = "LSCD",
          .modified = true,
          .current = "Bank",
          .entry = "Bank"}},
        {"pick Bank again, No", Choose("Bank", {IDNO}), StoredState(kBank), {IDS_PROMPT_SAVE}},
    });
}

} // namespace
