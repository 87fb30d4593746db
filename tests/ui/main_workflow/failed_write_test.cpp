// Saves whose write of the file fails (the file read-only, or its folder
// missing): message 103, the entry counts as stored.
// 1. Save by the button: 103; the window shows the entry as saved; the file
//    is as before; the next successful write puts the entry into the file.
// 2. Save from the prompt of a pick: 103, and the pick goes on.
// 3. A database path in a folder that does not exist: first start, any
//    password; a save shows 103 and the entry stays listed.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

class FailedWrite : public SessionTest {
  public:
    std::vector<Entry> InFile() { return ReadFile(Path(), "Secret").entries; }
};

const Entry kZoo = {"Zoo", {.user = "z"}};

// 1
TEST_F(FailedWrite, SaveByTheButton) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    const std::vector<unsigned char> before = ReadBytes(Path());
    SetReadOnly(Path(), true);
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name",
         TypeIn(IDC_USER_NAME, "z"),
         {.box = "Zoo",
          .fields = true,
          .texts = kZoo.texts,
          .buttons = "SC",
          .isNew = true,
          .modified = true}},
        {"Save",
         Press(IDC_SAVE),
         {.box = "Zoo",
          .fields = true,
          .texts = kZoo.texts,
          .current = "Zoo",
          .entry = "Zoo",
          .selected = "Zoo"},
         {IDS_SAVE_FAILED}},
    });
    EXPECT_EQ(ReadBytes(Path()), before) << "the failed write touched the file";
    EXPECT_EQ(EntriesOf(Dlg().m_session.Database()), (std::vector<Entry>{kBank, kMail, kZoo}));

    SetReadOnly(Path(), false);
    Entry mail = kMail;
    mail.texts.hint = "h";
    Shown mailEdited = StoredState(kMail);
    mailEdited.texts.hint = "h";
    mailEdited.buttons = "SCD";
    mailEdited.modified = true;
    Run({
        {"pick Mail", Choose("Mail"), StoredState(kMail)},
        {"hint", TypeIn(IDC_HINT, "h"), mailEdited},
        {"Save", Press(IDC_SAVE), StoredState(mail)},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(InFile(), (std::vector<Entry>{kBank, mail, kZoo}));
}

// 2
TEST_F(FailedWrite, SaveFromThePromptOfAPick) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    Open(LoginWith({"Secret"}));
    const std::vector<unsigned char> before = ReadBytes(Path());
    SetReadOnly(Path(), true);
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"pick Mail, Yes",
         Choose("Mail", {IDYES}),
         StoredState(kMail),
         {IDS_PROMPT_SAVE, IDS_SAVE_FAILED}},
    });
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail", "Zoo"}));
    EXPECT_EQ(ReadBytes(Path()), before) << "the failed write touched the file";
}

// 3
TEST_F(FailedWrite, FolderOfTheFileMissing) {
    const std::string path = Folder().Path("missing\\keyfolio.dat");
    Open(LoginWith({"any"}), path);
    ASSERT_FALSE(Closed());
    ExpectShown(StartState(), "login");
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"Save",
         Press(IDC_SAVE),
         {.box = "Zoo", .fields = true, .current = "Zoo", .entry = "Zoo", .selected = "Zoo"},
         {IDS_SAVE_FAILED}},
    });
    EXPECT_FALSE(FileExists(path));
}

} // namespace
