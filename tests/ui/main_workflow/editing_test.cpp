// Editing entries in the main window: scripted sessions, each step checked
// against the window's state table (description box, fields, Launch, Save,
// Cancel, Delete, the workflow members) and the invariants; the file is read
// back at the end.
// 1. First start: a new entry typed field by field (a description with
//    trailing blanks, texts with blanks around them, two lines of comments),
//    saved (the box shows the trimmed description selected in the list),
//    edited, cancelled (the saved texts come back, Delete enabled), then New
//    and Cancel of the new entry (nothing shown) and typing in the box while
//    nothing is shown.
// 2. Right after saving a new entry Delete is disabled; an edit or a pick of
//    it enables Delete.
// 3. Save stays disabled while the trimmed description is empty, whatever
//    other fields change.
// 4. A new entry whose description is a stored one in another letter case:
//    105, the typed description stays, Save and Cancel stay enabled; under
//    another description it is stored.
// 5. Renaming a stored entry onto another entry's description (other case)
//    or to its own in another case: 105, the old description comes back, the
//    other edits stay, the entry stays modified; Save then stores the edits
//    under the old description.
// 6. Renaming a stored entry: the list shows the new description and not the
//    old one; emptying its URL disables Launch; Cancel brings back the texts
//    saved under the new name and enables Launch again.
// 7. A rename to the same description with trailing blanks stores it
//    unchanged.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

class Editing : public SessionTest {};

// 1
TEST_F(Editing, NewEntryTypedSavedEditedAndCancelled) {
    Open(LoginWith({"pw"}));
    const Texts typed = {" al ice ", "  p w  ", " pet ", "http://bank.example", "one\r\ntwo "};
    const Entry saved = {"Bank", typed};
    Texts edited = typed;
    edited.hint = "new";
    Run({
        {"master password given", Do([] {}), StartState()},
        {"description with trailing blanks",
         TypeIn(IDC_DESCRIPTION, "Bank  "),
         {.box = "Bank  ", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name",
         TypeIn(IDC_USER_NAME, typed.user),
         {.box = "Bank  ",
          .fields = true,
          .texts = {.user = typed.user},
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"password",
         TypeIn(IDC_PASSWORD, typed.password),
         {.box = "Bank  ",
          .fields = true,
          .texts = {.user = typed.user, .password = typed.password},
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"hint",
         TypeIn(IDC_HINT, typed.hint),
         {.box = "Bank  ",
          .fields = true,
          .texts = {typed.user, typed.password, typed.hint, "", ""},
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"URL enables Launch",
         TypeIn(IDC_URL, typed.url),
         {.box = "Bank  ",
          .fields = true,
          .texts = {typed.user, typed.password, typed.hint, typed.url, ""},
          .buttons = "LSC",
          .isNew = true,
          .modified = true}},
        {"two lines of comments",
         TypeIn(IDC_COMMENTS, "one\rtwo "),
         {.box = "Bank  ",
          .fields = true,
          .texts = typed,
          .buttons = "LSC",
          .isNew = true,
          .modified = true}},
        {"Save",
         Press(IDC_SAVE),
         {.box = "Bank",
          .fields = true,
          .texts = typed,
          .buttons = "L",
          .current = "Bank",
          .entry = "Bank",
          .selected = "Bank"}},
        {"edit the hint",
         TypeIn(IDC_HINT, "new"),
         {.box = "Bank",
          .fields = true,
          .texts = edited,
          .buttons = "LSCD",
          .modified = true,
          .current = "Bank",
          .entry = "Bank"}},
        {"Cancel brings back the saved texts", Press(IDC_CANCEL_ENTRY), StoredState(saved)},
        {"New", Press(IDC_NEW), StartState()},
        {"Cancel of the new entry", Press(IDC_CANCEL_ENTRY), NothingState()},
        {"typing in the box while nothing is shown", TypeIn(IDC_DESCRIPTION, "Bank"),
         NothingState("Bank")},
    });
    CheckFileMatchesWindow("pw");
    EXPECT_EQ(ReadFile(Path(), "pw").entries, std::vector<Entry>{saved});
}

// 2
TEST_F(Editing, DeleteEnabledOnlyOnceASavedNewEntryIsEditedOrPicked) {
    Open(LoginWith({""}));
    const Entry zoo = {"Zoo", {"", "", "", "", ""}};
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"Save: Delete stays disabled",
         Press(IDC_SAVE),
         {.box = "Zoo", .fields = true, .current = "Zoo", .entry = "Zoo"}},
        {"an edit enables Delete",
         TypeIn(IDC_USER_NAME, "z"),
         {.box = "Zoo",
          .fields = true,
          .texts = {.user = "z"},
          .buttons = "SCD",
          .modified = true,
          .current = "Zoo",
          .entry = "Zoo"}},
        {"Cancel keeps Delete enabled", Press(IDC_CANCEL_ENTRY), StoredState(zoo)},
        {"save a second new entry",
         Do([this] {
             ui_test::Click(Hwnd(), IDC_NEW);
             ui_test::Type(Hwnd(), IDC_DESCRIPTION, "Ant");
             ui_test::Click(Hwnd(), IDC_SAVE);
         }),
         {.box = "Ant", .fields = true, .current = "Ant", .entry = "Ant"}},
        {"a pick of the saved entry enables Delete", Choose("Ant"), StoredState({"Ant", {}})},
    });
    CheckFileMatchesWindow("");
}

// 3
TEST_F(Editing, SaveStaysDisabledWhileTheTrimmedDescriptionIsEmpty) {
    Open(LoginWith({"pw"}));
    Shown blank = {.box = "",
                   .fields = true,
                   .texts = {.user = "bob"},
                   .buttons = "C",
                   .isNew = true,
                   .modified = true};
    Shown blanks = blank;
    blanks.box = "   ";
    Shown withUrl = blanks;
    withUrl.texts.url = "u";
    withUrl.buttons = "LC";
    Shown named = withUrl;
    named.box = " x ";
    named.buttons = "LSC";
    Shown blankAgain = withUrl;
    blankAgain.box = "  ";
    Run({
        {"user name", TypeIn(IDC_USER_NAME, "bob"), blank},
        {"blanks as description", TypeIn(IDC_DESCRIPTION, "   "), blanks},
        {"URL", TypeIn(IDC_URL, "u"), withUrl},
        {"a description", TypeIn(IDC_DESCRIPTION, " x "), named},
        {"blanks again", TypeIn(IDC_DESCRIPTION, "  "), blankAgain},
    });
    EXPECT_FALSE(FileExists(Path()));
}

// 4
TEST_F(Editing, NewEntryWithAStoredDescriptionInAnotherCase) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    Shown refused = {.box = "mAIL",
                     .fields = true,
                     .texts = {.user = "eve"},
                     .buttons = "SC",
                     .isNew = true,
                     .modified = true};
    Run({
        {"description of another entry in other case",
         TypeIn(IDC_DESCRIPTION, "mAIL"),
         {.box = "mAIL", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name", TypeIn(IDC_USER_NAME, "eve"), refused},
        {"Save refused", Press(IDC_SAVE), refused, {105}},
        {"another description",
         TypeIn(IDC_DESCRIPTION, "Mail 2"),
         {.box = "Mail 2",
          .fields = true,
          .texts = {.user = "eve"},
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"Save",
         Press(IDC_SAVE),
         {.box = "Mail 2",
          .fields = true,
          .texts = {.user = "eve"},
          .current = "Mail 2",
          .entry = "Mail 2",
          .selected = "Mail 2"}},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries.size(), 3u);
}

// 5
struct RenameCase {
    const char* name;
    const char* typed;
};
void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.name;
}

class RenameRefused : public SessionTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameRefused, OldDescriptionComesBackAndTheEditsStay) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    Entry edited = kBank;
    edited.texts.hint = "new hint";
    Shown renamed = {.box = GetParam().typed,
                     .fields = true,
                     .texts = edited.texts,
                     .buttons = "LSCD",
                     .modified = true,
                     .current = "Bank",
                     .entry = "Bank"};
    Shown refused = renamed;
    refused.box = "Bank";
    Shown saved = StoredState(edited);
    saved.selected = "Bank";
    Run({
        {"pick", Choose("Bank"), StoredState(kBank)},
        {"hint",
         TypeIn(IDC_HINT, "new hint"),
         {.box = "Bank",
          .fields = true,
          .texts = edited.texts,
          .buttons = "LSCD",
          .modified = true,
          .current = "Bank",
          .entry = "Bank"}},
        {"rename", TypeIn(IDC_DESCRIPTION, GetParam().typed), renamed},
        {"Save refused", Press(IDC_SAVE), refused, {105}},
        {"Save again stores the edits under the old description", Press(IDC_SAVE), saved},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{edited, kMail}));
}

const RenameCase kRenameCases[] = {
    {"OntoAnotherEntryInOtherCase", "MAIL"},
    {"OntoAnotherEntryWithTrailingBlanks", "Mail  "},
    {"OwnDescriptionInOtherCase", "BANK"},
};
INSTANTIATE_TEST_SUITE_P(Editing, RenameRefused, ::testing::ValuesIn(kRenameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 6
TEST_F(Editing, RenameThenCancelOfALaterEdit) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    Entry savings = kBank;
    savings.description = "Savings";
    Texts noUrl = kBank.texts;
    noUrl.url = "";
    Run({
        {"pick", Choose("Bank"), StoredState(kBank)},
        {"rename",
         TypeIn(IDC_DESCRIPTION, "Savings"),
         {.box = "Savings",
          .fields = true,
          .texts = kBank.texts,
          .buttons = "LSCD",
          .modified = true,
          .current = "Bank",
          .entry = "Bank"}},
        {"Save",
         Press(IDC_SAVE),
         {.box = "Savings",
          .fields = true,
          .texts = kBank.texts,
          .buttons = "LD",
          .current = "Savings",
          .entry = "Savings",
          .selected = "Savings"}},
        {"empty the URL: Launch disabled",
         TypeIn(IDC_URL, ""),
         {.box = "Savings",
          .fields = true,
          .texts = noUrl,
          .buttons = "SCD",
          .modified = true,
          .current = "Savings",
          .entry = "Savings"}},
        {"Cancel: the texts saved under the new name, Launch enabled", Press(IDC_CANCEL_ENTRY),
         StoredState(savings)},
    });
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Mail", "Savings"}));
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kMail, savings}));
}

// 7
TEST_F(Editing, RenameToTheSameDescriptionWithTrailingBlanks) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    Entry mail = kMail;
    mail.texts.user = "robert";
    Shown saved = StoredState(mail);
    saved.selected = "Mail";
    Run({
        {"pick", Choose("Mail"), StoredState(kMail)},
        {"blanks after the description",
         TypeIn(IDC_DESCRIPTION, "Mail   "),
         {.box = "Mail   ",
          .fields = true,
          .texts = kMail.texts,
          .buttons = "SCD",
          .modified = true,
          .current = "Mail",
          .entry = "Mail"}},
        {"user name",
         TypeIn(IDC_USER_NAME, "robert"),
         {.box = "Mail   ",
          .fields = true,
          .texts = mail.texts,
          .buttons = "SCD",
          .modified = true,
          .current = "Mail",
          .entry = "Mail"}},
        {"Save", Press(IDC_SAVE), saved},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, mail}));
}

} // namespace
