// Descriptions that the database holds as different entries but that the
// description box's own searches take as equal ("ß" and "ss", "Æ" and
// "AE", a soft hyphen): the window must still address exactly the entry's
// own list item.
// 1. Save selects the saved description's own item, and the box shows that
//    description; a later edit is saved under it.
// 2. Delete removes the deleted entry's own item and no other.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

struct LookAlike {
    const char* name;
    const char* stored; // already in the file
    const char* other;  // the entry the session works on
};
void PrintTo(const LookAlike& c, std::ostream* os) {
    *os << c.name;
}

const LookAlike kLookAlikes[] = {
    {"SharpS",
     "Stra\xDF"
     "e",
     "Strasse"},
    {"SsBeforeSharpS", "Strasse",
     "Stra\xDF"
     "e"},
    {"Ligature", "\xC6rger", "AErger"},
    {"SoftHyphen", "Bank\xAD", "Bank"},
};

class LookAlikes : public SessionTest, public ::testing::WithParamInterface<LookAlike> {};

// 1
TEST_P(LookAlikes, SaveSelectsTheSavedEntrysOwnItem) {
    const LookAlike& c = GetParam();
    const Entry stored = {c.stored, {.user = "first"}};
    MakeFile(Path(), "pw", {stored});
    Open(LoginWith({"pw"}));
    const Entry other = {c.other, {.user = "second"}};
    Entry edited = other;
    edited.texts.hint = "h";
    Shown saved = StoredState(other);
    saved.buttons = "";
    saved.selected = c.other;
    Shown editedShown = StoredState(edited);
    editedShown.buttons = "SCD";
    editedShown.modified = true;
    Shown savedAgain = StoredState(edited);
    savedAgain.selected = c.other;
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, c.other),
         {.box = c.other, .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name",
         TypeIn(IDC_USER_NAME, "second"),
         {.box = c.other,
          .fields = true,
          .texts = other.texts,
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"Save", Press(IDC_SAVE), saved},
        {"hint", TypeIn(IDC_HINT, "h"), editedShown},
        {"Save again", Press(IDC_SAVE), savedAgain},
    });
    CheckFileMatchesWindow("pw");
    EXPECT_EQ(ReadFile(Path(), "pw").entries.size(), 2u);
}

// 2
TEST_P(LookAlikes, DeleteRemovesTheDeletedEntrysOwnItem) {
    const LookAlike& c = GetParam();
    const Entry stored = {c.stored, {.user = "first"}};
    const Entry other = {c.other, {.user = "second"}};
    MakeFile(Path(), "pw", {stored, other});
    Open(LoginWith({"pw"}));
    Run({
        {"pick", Choose(c.other), StoredState(other)},
        {"Delete, Yes", Press(IDC_DELETE, {IDYES}), NothingState(), {IDS_CONFIRM_DELETE}},
    });
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{c.stored});
    CheckFileMatchesWindow("pw");
    EXPECT_EQ(ReadFile(Path(), "pw").entries, std::vector<Entry>{stored});
}

INSTANTIATE_TEST_SUITE_P(Lookalike, LookAlikes, ::testing::ValuesIn(kLookAlikes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
