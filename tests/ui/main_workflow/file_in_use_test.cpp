// Saves while another program (a backup, a virus scanner, a sync program)
// holds the database file open without letting it be replaced: message
// IDS_FILE_IN_USE, nothing saved, the user's edit kept in the window.
// 1. A new entry saved with the mouse: the message; the edit stays (new,
//    changed), the list and the file as before; once the other program has
//    let go, the next click on Save stores the entry.
// 2. An edit of a stored entry saved with the keyboard alone (Alt+S): the
//    message and the edit kept; a pick of another entry answered Yes at its
//    prompt meets the same and stays on the edit; then Alt+S saves it.
// 3. Delete by its access key (Alt+D), answered Yes: the message, the entry
//    still shown and in the file.
#include "support/keyboard_mouse.h"
#include "workflow_support.h"

#include "database/safe_file_write.h"

using namespace workflow_test;

namespace {

const Entry kZoo = {"Zoo", {.user = "z"}};

// The other program's handle: read access, sharing reading only.
class Holder {
  public:
    Holder() = default;
    ~Holder() { LetGo(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Hold(const std::string& path) {
        LetGo();
        m_handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        return m_handle != INVALID_HANDLE_VALUE;
    }
    void LetGo() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

Act Mouse(int id, std::vector<int> answers = {}) {
    return [id, answers](WorkflowTest& t, HWND h) {
        for (int answer : answers)
            t.m_boxes.Answer(answer);
        t.m_answersQueued += answers.size();
        ui_test::ClickWithMouse(GetDlgItem(h, id));
    };
}

Act Alt(char letter, std::vector<int> answers = {}) {
    return [letter, answers](WorkflowTest& t, HWND) {
        for (int answer : answers)
            t.m_boxes.Answer(answer);
        t.m_answersQueued += answers.size();
        ui_test::PressAltKey(letter);
    };
}

class FileInUse : public SessionTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        m_before = ReadBytes(Path());
        ASSERT_TRUE(m_holder.Hold(Path()));
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    }
    // The file as it was and the session holding what it holds.
    void ExpectNothingSaved(const std::string& step) {
        EXPECT_EQ(ReadBytes(Path()), m_before) << step << ": the file changed";
        EXPECT_EQ(EntriesOf(Dlg().m_session.Database()), (std::vector<Entry>{kBank, kMail}))
            << step;
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
                  (std::vector<std::string>{"Bank", "Mail"}))
            << step;
    }

    // The save's wait for the other program is not needed here.
    const ScopedReplaceRetryTime m_noWait{0};
    std::vector<unsigned char> m_before;
    Holder m_holder;
};

// 1
TEST_F(FileInUse, ANewEntrySavedWithTheMouse) {
    const Shown typed = {.box = "Zoo",
                         .fields = true,
                         .texts = kZoo.texts,
                         .buttons = "SC",
                         .isNew = true,
                         .modified = true};
    Run({
        {"description",
         TypeIn(IDC_DESCRIPTION, "Zoo"),
         {.box = "Zoo", .fields = true, .buttons = "SC", .isNew = true, .modified = true}},
        {"user name", TypeIn(IDC_USER_NAME, "z"), typed},
        {"Save", Mouse(IDC_SAVE), typed, {IDS_FILE_IN_USE}},
    });
    ExpectNothingSaved("Save");

    m_holder.LetGo();
    Run({
        {"Save again",
         Mouse(IDC_SAVE),
         {.box = "Zoo",
          .fields = true,
          .texts = kZoo.texts,
          .current = "Zoo",
          .entry = "Zoo",
          .selected = "Zoo"}},
    });
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail, kZoo}));
}

// 2
TEST_F(FileInUse, AnEditSavedWithTheKeyboardAlone) {
    Entry mail = kMail;
    mail.texts.hint = "h";
    Shown edited = StoredState(kMail);
    edited.texts.hint = "h";
    edited.buttons = "SCD";
    edited.modified = true;
    Run({
        {"pick Mail", Choose("Mail"), StoredState(kMail)},
        {"hint", Do([] {
             ui_test::PressAltKey('H');
             ui_test::TypeKeys("h");
         }),
         edited},
        {"Alt+S", Alt('S'), edited, {IDS_FILE_IN_USE}},
        {"pick Bank, Yes", Choose("Bank", {IDYES}), edited, {IDS_PROMPT_SAVE, IDS_FILE_IN_USE}},
    });
    ExpectNothingSaved("the edit");

    m_holder.LetGo();
    Run({{"Alt+S again", Alt('S'), StoredState(mail)}});
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, mail}));
}

// 3
TEST_F(FileInUse, DeleteByTheKeyboard) {
    Run({
        {"pick Mail", Choose("Mail"), StoredState(kMail)},
        {"Alt+D, Yes",
         Alt('D', {IDYES}),
         StoredState(kMail),
         {IDS_CONFIRM_DELETE, IDS_FILE_IN_USE}},
    });
    ExpectNothingSaved("Delete");
}

} // namespace
