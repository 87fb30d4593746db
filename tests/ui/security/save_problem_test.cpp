// The window's one map from a save's result to its message (ui/save_problem.h),
// for every result there is: what is shown, what asks for the master
// password again, and that nothing is shown for a save that went through.
#include "security_test_support.h"

#include "ui/save_problem.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kCallersOwn = 9999; // a caller's own message for a failed write

struct ResultCase {
    SaveResult result;
    UINT message;
    bool asksAgain;
};

const ResultCase kResults[] = {
    {SaveResult::Saved, 0, false},
    {SaveResult::NothingToSave, 0, false},
    {SaveResult::Refused, kCallersOwn, false},
    {SaveResult::OtherPassword, IDS_CHANGED_OTHER_PASSWORD, true},
    {SaveResult::Damaged, IDS_CHANGED_UNREADABLE, true},
    {SaveResult::CannotRead, IDS_CHANGED_UNREADABLE, true},
    {SaveResult::Busy, IDS_FILE_BUSY, false},
    {SaveResult::InUse, IDS_FILE_IN_USE, false},
    {SaveResult::Failed, kCallersOwn, false},
};

TEST(SaveProblem, EveryResultHasItsMessage) {
    for (const ResultCase& row : kResults) {
        SCOPED_TRACE(static_cast<int>(row.result));
        EXPECT_EQ(SaveProblemMessage(row.result, kCallersOwn), row.message);
        EXPECT_EQ(SaveNeedsPasswordAgain(row.result), row.asksAgain);

        ui_test::MessageBoxes boxes;
        EXPECT_EQ(ShowSaveProblem(row.result, IDS_SAVE_FAILED), row.message != 0);
        if (row.message == 0) {
            EXPECT_TRUE(boxes.Ids().empty());
            continue;
        }
        const UINT shown = row.message == kCallersOwn ? IDS_SAVE_FAILED : row.message;
        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{shown});
        EXPECT_EQ(boxes.Calls()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
}

} // namespace
