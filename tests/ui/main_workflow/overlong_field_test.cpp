// An entry from a file that this program did not write may hold a text longer
// than its field takes (a hint of 150 characters where the field takes 100).
// 1. Save refuses with the field's prompt ("Please enter no more than 100
//    characters.") instead of storing: the edits of every field stay on
//    screen, the entry stays modified, and neither memory nor file changes.
// 2. Once the text is shortened, Save stores every edit.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

class OverlongField : public WorkflowTest {};

// 1, 2
TEST_F(OverlongField, SaveRefusesUntilTheFieldFits) {
    const Entry longHint = {"Bank", {"alice", "s3cret", std::string(150, 'h'), "", "note"}};
    MakeFile(Path(), "pw", {longHint});
    Open(LoginWith({"pw"}));
    ChooseFromList(Hwnd(), "Bank");
    ui_test::PumpMessages();
    ASSERT_EQ(ui_test::Text(Hwnd(), IDC_HINT), longHint.texts.hint);

    ui_test::Type(Hwnd(), IDC_COMMENTS, "changed");
    ui_test::Type(Hwnd(), IDC_URL, "http://x.example");
    m_boxes.Clear();
    ui_test::Click(Hwnd(), IDC_SAVE);

    ASSERT_FALSE(m_boxes.Calls().empty());
    EXPECT_EQ(m_boxes.Calls().back().text, "Please enter no more than 100 characters.");
    EXPECT_TRUE(Dlg().IsModified());
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_COMMENTS), "changed");
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_URL), "http://x.example");
    EXPECT_EQ(EntriesOf(Dlg().m_session.Database()), (std::vector<Entry>{longHint}));
    EXPECT_EQ(ReadFile(Path(), "pw").entries, (std::vector<Entry>{longHint}));

    ui_test::Type(Hwnd(), IDC_HINT, "short");
    m_boxes.Clear();
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(m_boxes.Calls().empty());
    const Entry saved = {"Bank", {"alice", "s3cret", "short", "http://x.example", "changed"}};
    EXPECT_FALSE(Dlg().IsModified());
    EXPECT_EQ(ReadFile(Path(), "pw").entries, (std::vector<Entry>{saved}));
}

} // namespace
