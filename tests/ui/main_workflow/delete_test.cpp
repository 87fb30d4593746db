// Delete (question 106) and what it removes; the file is read back after
// every session.
// 1. Answered No, with or without unsaved changes: nothing changes.
// 2. Answered Yes: the entry leaves the list and the file at once, nothing
//    is shown (Launch disabled though the entry had a URL), and the item
//    removed is always the deleted entry's: after a plain pick, after its
//    description was edited, after a save from the prompt of a pick rebuilt
//    the list, after a pick of another item was refused at the prompt, and
//    for a new entry saved and then edited.
// 3. After Delete typing in the description box does nothing; New and a
//    pick lead out of the nothing-shown mode.
// 4. A deletion whose write fails: 103; the entry stays deleted in memory
//    and in the list; the file keeps it until the next write succeeds.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

Entry WithUser(Entry entry, const std::string& user) {
    entry.texts.user = user;
    return entry;
}

Shown BankEdited(const std::string& box = "Bank") {
    return {.box = box,
            .fields = true,
            .texts = WithUser(kBank, "carol").texts,
            .buttons = "LSCD",
            .modified = true,
            .current = "Bank",
            .entry = "Bank"};
}

class Delete : public SessionTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
    }
    std::vector<Entry> InFile() { return ReadFile(Path(), "Secret").entries; }
};

// 1
TEST_F(Delete, AnsweredNoChangesNothing) {
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"Delete, No", Press(IDC_DELETE, {IDNO}), StoredState(kBank), {IDS_CONFIRM_DELETE}},
        {"change the user name", TypeIn(IDC_USER_NAME, "carol"), BankEdited()},
        {"Delete, No", Press(IDC_DELETE, {IDNO}), BankEdited(), {IDS_CONFIRM_DELETE}},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), (std::vector<Entry>{kBank, kMail}));
}

// 2
struct DeleteCase {
    const char* name;
    std::vector<Step> before;
    std::vector<Entry> remaining;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteYes : public Delete, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteYes, RemovesTheDeletedEntrysItem) {
    const DeleteCase& c = GetParam();
    Run(c.before);
    Run({{"Delete, Yes", Press(IDC_DELETE, {IDYES}), NothingState(), {IDS_CONFIRM_DELETE}}});
    std::vector<std::string> list;
    for (const Entry& e : c.remaining)
        list.push_back(e.description);
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), list);
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), c.remaining);
}

const Step kPickBank = {"pick Bank", Choose("Bank"), StoredState(kBank)};
const Step kEditBank = {"change its user name", TypeIn(IDC_USER_NAME, "carol"), BankEdited()};

const DeleteCase kDeleteCases[] = {
    {"AfterAPick", {kPickBank}, {kMail}},
    {"AfterTheDescriptionWasEdited",
     {kPickBank,
      {"edit the description",
       TypeIn(IDC_DESCRIPTION, "Bankx"),
       {.box = "Bankx",
        .fields = true,
        .texts = kBank.texts,
        .buttons = "LSCD",
        .modified = true,
        .current = "Bank",
        .entry = "Bank"}}},
     {kMail}},
    {"AfterAPromptsSaveRebuiltTheList",
     {kPickBank,
      kEditBank,
      {"pick Mail, Yes", Choose("Mail", {IDYES}), StoredState(kMail), {IDS_PROMPT_SAVE}}},
     {WithUser(kBank, "carol")}},
    {"AfterARefusedPick",
     {kPickBank,
      kEditBank,
      {"pick Mail, Cancel", Choose("Mail", {IDCANCEL}), BankEdited(), {IDS_PROMPT_SAVE}}},
     {kMail}},
    {"ASavedNewEntryEdited",
     {{"description",
       TypeIn(IDC_DESCRIPTION, "Zoo"),
       {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
      {"Save", Press(IDC_SAVE), {.box = "Zoo", .fields = true, .current = "Zoo", .entry = "Zoo"}},
      {"URL",
       TypeIn(IDC_URL, "zoo.exe"),
       {.box = "Zoo",
        .fields = true,
        .texts = {.url = "zoo.exe"},
        .buttons = "LSCD",
        .modified = true,
        .current = "Zoo",
        .entry = "Zoo"}}},
     {kBank, kMail}},
};
INSTANTIATE_TEST_SUITE_P(Delete, DeleteYes, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 3
TEST_F(Delete, NothingShownUntilNewOrAPick) {
    Run({
        kPickBank,
        {"Delete, Yes", Press(IDC_DELETE, {IDYES}), NothingState(), {IDS_CONFIRM_DELETE}},
        {"typing in the box", TypeIn(IDC_DESCRIPTION, "Bank"), NothingState("Bank")},
        {"pick Mail", Choose("Mail"), StoredState(kMail)},
        {"Delete, Yes", Press(IDC_DELETE, {IDYES}), NothingState(), {IDS_CONFIRM_DELETE}},
        {"New", Press(IDC_NEW), StartState()},
    });
    EXPECT_TRUE(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION).empty());
    CheckFileMatchesWindow("Secret");
    EXPECT_TRUE(InFile().empty());
}

// 4
TEST_F(Delete, FailedWriteIsReportedAndTheEntryStaysDeleted) {
    const std::vector<unsigned char> before = ReadBytes(Path());
    Run({kPickBank});
    SetReadOnly(Path(), true);
    Run({
        {"Delete, Yes",
         Press(IDC_DELETE, {IDYES}),
         NothingState(),
         {IDS_CONFIRM_DELETE, IDS_SAVE_FAILED}},
    });
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Mail"});
    EXPECT_EQ(Dlg().m_session.Database().FindEntry("Bank"), nullptr);
    EXPECT_EQ(ReadBytes(Path()), before) << "the failed write touched the file";

    SetReadOnly(Path(), false);
    Run({
        {"New", Press(IDC_NEW), StartState()},
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"Save writes the deletion too",
         Press(IDC_SAVE),
         {.box = "Zoo", .fields = true, .current = "Zoo", .entry = "Zoo", .selected = "Zoo"}},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), (std::vector<Entry>{kMail, {"Zoo", {}}}));
}

} // namespace
