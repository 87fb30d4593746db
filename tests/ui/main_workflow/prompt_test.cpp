// The save prompt (108) that New, a pick from the list and Exit show while
// the entry has unsaved changes; the file is read back after every session.
// 1. A pick with a stored entry changed: Yes stores the changes and shows
//    the picked entry; No drops them and shows it; Cancel keeps them and the
//    box shows the current description again.
// 2. A pick with a new entry changed: Yes stores it (the list gains it) and
//    shows the picked entry; No drops it; Cancel keeps the edits and the
//    typed description, and Save then stores them.
// 3. New with a stored entry changed: Yes stores and starts a new entry; No
//    drops the changes; Cancel leaves everything as it was.
// 4. A description of blanks only: Yes to the prompt of New, of a pick and
//    of Exit shows 109, and each action is abandoned; the box keeps what
//    was typed.
// 5. A pick answered Yes whose save the database refuses (a rename onto
//    another description): 105, the pick is abandoned, the old description
//    comes back, the edits stay.
// 6. Exit: unchanged (no question); changed and Yes (stored, closed), No
//    (closed, nothing stored), Cancel (stays open); a save refused by the
//    database (stays open); a file that cannot be written (103, closed, the
//    file as before). The window position is written only when it closes.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

Entry WithUser(Entry entry, const std::string& user) {
    entry.texts.user = user;
    return entry;
}

// Bank picked and its user name changed to "carol".
Shown BankEdited(const std::string& box = "Bank") {
    return {.box = box,
            .fields = true,
            .texts = WithUser(kBank, "carol").texts,
            .buttons = "LSCD",
            .modified = true,
            .current = "Bank",
            .entry = "Bank"};
}

std::vector<Step> EditBank() {
    return {
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"change its user name", TypeIn(IDC_USER_NAME, "carol"), BankEdited()},
    };
}

// A new entry "Zoo" with user name "z".
const Entry kZoo = {"Zoo", {.user = "z"}};

Shown ZooTyped(const std::string& box = "Zoo") {
    return {.box = box,
            .fields = true,
            .texts = {.user = "z"},
            .buttons = "SC",
            .isNew = true,
            .modified = true};
}

std::vector<Step> TypeZoo() {
    return {
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name", TypeIn(IDC_USER_NAME, "z"), ZooTyped()},
    };
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Prompt : public SessionTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
    }
    std::vector<Entry> InFile() { return ReadFile(Path(), "Secret").entries; }
};

struct AnswerCase {
    const char* name;
    int answer;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}
const AnswerCase kAnswers[] = {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
std::string AnswerName(const ::testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

class PromptAnswer : public Prompt, public ::testing::WithParamInterface<AnswerCase> {};

// 1
class PickWithStoredEntryChanged : public PromptAnswer {};
TEST_P(PickWithStoredEntryChanged, AnswerDecides) {
    const int answer = GetParam().answer;
    Shown after = answer == IDCANCEL ? BankEdited() : StoredState(kMail);
    Run(EditBank() + std::vector<Step>{
                         {"pick Mail", Choose("Mail", {answer}), after, {IDS_PROMPT_SAVE}},
                     });
    CheckFileMatchesWindow("Secret");
    Entry bank = answer == IDYES ? WithUser(kBank, "carol") : kBank;
    EXPECT_EQ(InFile(), (std::vector<Entry>{bank, kMail}));
}
INSTANTIATE_TEST_SUITE_P(Prompt, PickWithStoredEntryChanged, ::testing::ValuesIn(kAnswers),
                         AnswerName);

// 2
class PickWithNewEntryChanged : public PromptAnswer {};
TEST_P(PickWithNewEntryChanged, AnswerDecides) {
    const int answer = GetParam().answer;
    std::vector<Step> steps = TypeZoo();
    if (answer == IDCANCEL) {
        steps = steps + std::vector<Step>{
                            {"pick Mail: the edit stays as typed",
                             Choose("Mail", {answer}),
                             ZooTyped(),
                             {IDS_PROMPT_SAVE}},
                            {"Save stores it",
                             Press(IDC_SAVE),
                             {.box = "Zoo",
                              .fields = true,
                              .texts = {.user = "z"},
                              .current = "Zoo",
                              .entry = "Zoo"}},
                        };
    } else {
        steps.push_back(
            {"pick Mail", Choose("Mail", {answer}), StoredState(kMail), {IDS_PROMPT_SAVE}});
    }
    Run(steps);
    CheckFileMatchesWindow("Secret");
    std::vector<Entry> expected = {kBank, kMail};
    if (answer != IDNO)
        expected.push_back(kZoo);
    EXPECT_EQ(InFile(), expected);
}
INSTANTIATE_TEST_SUITE_P(Prompt, PickWithNewEntryChanged, ::testing::ValuesIn(kAnswers),
                         AnswerName);

// 3
class NewWithStoredEntryChanged : public PromptAnswer {};
TEST_P(NewWithStoredEntryChanged, AnswerDecides) {
    const int answer = GetParam().answer;
    Shown after = answer == IDCANCEL ? BankEdited() : StartState();
    Run(EditBank() + std::vector<Step>{
                         {"New", Press(IDC_NEW, {answer}), after, {IDS_PROMPT_SAVE}},
                     });
    CheckFileMatchesWindow("Secret");
    Entry bank = answer == IDYES ? WithUser(kBank, "carol") : kBank;
    EXPECT_EQ(InFile(), (std::vector<Entry>{bank, kMail}));
}
INSTANTIATE_TEST_SUITE_P(Prompt, NewWithStoredEntryChanged, ::testing::ValuesIn(kAnswers),
                         AnswerName);

// 4
TEST_F(Prompt, BlankDescriptionAbandonsNewPickAndExit) {
    Shown blanks = {.box = "  ",
                    .fields = true,
                    .texts = {.user = "bob"},
                    .buttons = "C",
                    .isNew = true,
                    .modified = true};
    const std::vector<UINT> refused = {IDS_PROMPT_SAVE, IDS_NEED_DESCRIPTION};
    Run({
        {"user name",
         TypeIn(IDC_USER_NAME, "bob"),
         {.box = "",
          .fields = true,
          .texts = {.user = "bob"},
          .buttons = "C",
          .isNew = true,
          .modified = true}},
        {"blanks as description", TypeIn(IDC_DESCRIPTION, "  "), blanks},
        {"New, Yes", Press(IDC_NEW, {IDYES}), blanks, refused},
        {"pick Mail, Yes", Choose("Mail", {IDYES}), blanks, refused},
        {"Exit, Yes", Press(IDCANCEL, {IDYES}), blanks, refused},
    });
    EXPECT_EQ(ui_test::ReadProfile("Location", "X"), "");
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), (std::vector<Entry>{kBank, kMail}));
}

// 5
TEST_F(Prompt, PickAbandonedWhenTheDatabaseRefusesTheSave) {
    Shown renamed = BankEdited("MAIL");
    Run(EditBank() + std::vector<Step>{
                         {"rename onto Mail", TypeIn(IDC_DESCRIPTION, "MAIL"), renamed},
                         {"pick Mail, Yes",
                          Choose("Mail", {IDYES}),
                          BankEdited(),
                          {IDS_PROMPT_SAVE, IDS_DUPLICATE_DESCRIPTION}},
                         {"Save stores the edits under the old description", Press(IDC_SAVE),
                          StoredState(WithUser(kBank, "carol"))},
                     });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), (std::vector<Entry>{WithUser(kBank, "carol"), kMail}));
}

// 6
struct ExitCase {
    const char* name;
    std::vector<Step> before; // what is done before Exit
    std::vector<int> answers;
    bool readOnlyFile;
    std::vector<UINT> boxes;
    Shown after;
    std::vector<Entry> inFile;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitWith : public Prompt, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWith, WindowClosesOnlyWhenNothingIsLost) {
    const ExitCase& c = GetParam();
    Run(c.before);
    const std::vector<unsigned char> before = ReadBytes(Path());
    if (c.readOnlyFile)
        SetReadOnly(Path(), true);
    Run({{"Exit", Press(IDCANCEL, c.answers), c.after, c.boxes}});
    SetReadOnly(Path(), false);
    EXPECT_EQ(InFile(), c.inFile);
    if (c.readOnlyFile) {
        EXPECT_EQ(ReadBytes(Path()), before) << "the failed write touched the file";
    }
    if (c.after.closed) {
        EXPECT_TRUE(Dlg().HasEnded());
        EXPECT_EQ(Dlg().Result(), IDCANCEL);
        EXPECT_NE(ui_test::ReadProfile("Location", "X"), "") << "the position was not written";
    } else {
        EXPECT_EQ(ui_test::ReadProfile("Location", "X"), "") << "the position was written";
        CheckFileMatchesWindow("Secret");
    }
}

const ExitCase kExitCases[] = {
    {"Unchanged",
     {{"pick Bank", Choose("Bank"), StoredState(kBank)}},
     {},
     false,
     {},
     ClosedState(),
     {kBank, kMail}},
    {"Yes",
     EditBank(),
     {IDYES},
     false,
     {IDS_PROMPT_SAVE},
     ClosedState(),
     {WithUser(kBank, "carol"), kMail}},
    {"No", EditBank(), {IDNO}, false, {IDS_PROMPT_SAVE}, ClosedState(), {kBank, kMail}},
    {"Cancel", EditBank(), {IDCANCEL}, false, {IDS_PROMPT_SAVE}, BankEdited(), {kBank, kMail}},
    {"SaveRefusedByTheDatabase",
     EditBank() + std::vector<Step>{{"rename onto Mail", TypeIn(IDC_DESCRIPTION, "mail"),
                                     BankEdited("mail")}},
     {IDYES},
     false,
     {IDS_PROMPT_SAVE, IDS_DUPLICATE_DESCRIPTION},
     BankEdited(),
     {kBank, kMail}},
    {"NewEntryYes",
     TypeZoo(),
     {IDYES},
     false,
     {IDS_PROMPT_SAVE},
     ClosedState(),
     {kBank, kMail, {"Zoo", {.user = "z"}}}},
    {"FileCannotBeWritten",
     EditBank(),
     {IDYES},
     true,
     {IDS_PROMPT_SAVE, IDS_SAVE_FAILED},
     ClosedState(),
     {kBank, kMail}},
};
INSTANTIATE_TEST_SUITE_P(Prompt, ExitWith, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
