// The generator dialog while it is open.
// Scenarios:
//  1. First opening without settings: length 8, Letter, Upper, Lower, Letters
//     and Numbers ticked, Symbols unticked, empty result, OK disabled, focus
//     in the length field.
//  2. Stored lengths: below 5 shown as 5, above 50 shown in full.
//  3. Stored Start With values: 0..2 select their button, others none; a
//     stored flag outside 0..2 shows its box unticked.
//  4. Typing in the length field stops at two characters; the up-down steps
//     the length within 5..50.
//  5. Generate refused by the field checks (not a number, out of 5..50, a
//     stored 120): the framework's prompt, focus and selection on the length,
//     nothing generated.
//  6. Generate refused by the rules: 111 before 110; 110 only when letters
//     are due; nothing generated, OK stays disabled.
//  7. A generated password is the core's password for the values that the
//     system's cryptographic source gave (the dialog's source is that one,
//     never the clock); two Generates give different passwords; a second
//     Generate replaces the first; OK is enabled from the first on. A source
//     that fails shows message 116 and changes nothing.
//  8. No Start With button selected: Generate still gives exactly Length
//     characters, also over an earlier password, and up to 50.
//  9. OK refused while the length is out of range after a Generate.
// 10. Help opens context 101; every id of the dialog's table is in its template.
// 11. Tab from the Lower box reaches the Start With group on the keyboard: its
//     selected button, or with none selected (a stored value outside 0..2)
//     the first button, which stays unselected.
#include "passgen_test_support.h"
#include "support/keyboard_mouse.h"

#include "framework/app.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

namespace {

using namespace passgen_test;

// Compared with == against the recorded box type, so buttons and icon must both match. A box with
// another icon or an added Cancel button fails the test.
const UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
// The framework's two prompts are matched by their full text, while the dialog's own messages are
// matched by string id (110, 111, 116). A reworded prompt therefore has to be changed here too.
const char kRangePrompt[] = "Please enter an integer between 5 and 50.";
const char kIntegerPrompt[] = "Please enter an integer.";

// Each test starts and ends with an empty Passgen section, so settings written by one test do not
// reach the next. The dialog is a member but gets its window only in Open(), which leaves a test
// room to write stored settings or queue seeds first. Tests that loop over stored values leave
// this dialog without a window and create a local one for each row. Members are destroyed in
// reverse order, so the message box recorder outlives the dialog.
class PassgenDialog : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::ClearProfileSection("Passgen"); }
    void TearDown() override { ui_test::ClearProfileSection("Passgen"); }

    // Stored settings must be written before this call, because the controls are filled from them
    // while the dialog is created. EXPECT is used because gtest's ASSERT macros return without a
    // value and so cannot stand in a function that returns a window; after a failure the test runs
    // on.
    HWND Open() {
        EXPECT_TRUE(dialog.Create());
        return dialog.m_hWnd;
    }

    ui_test::MessageBoxes boxes;
    RecordingPassgenDlg dialog;
};

// In the order of Rules: start with Letter, then upper, lower, letters, numbers ticked and symbols
// not, the state that FirstOpeningShowsTheDefaults checks control by control. CorePassword takes
// the start as its own argument and ignores the 0 here, so the same constant also serves the test
// with no button selected.
const Rules kDefaults{0, true, true, true, true, false};

TEST_F(PassgenDialog, FirstOpeningShowsTheDefaults) {
    HWND dlg = Open();
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), "8");
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_LETTER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_NUMBER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_UPPER));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_LOWER));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_LETTERS));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_NUMBERS));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOLS));
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), "");
    EXPECT_FALSE(ui_test::Enabled(dlg, IDOK));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PASSGEN_LENGTH));
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(PassgenDialog, StoredLengthIsShownRaisedToFive) {
    struct Row {
        const char* stored;
        const char* shown;
    };
    // The minimum is applied when the stored value is shown, the maximum is not: 3, 0 and -7 all
    // become 5, while 120 keeps its three digits. The limit of two characters holds for typing,
    // not for text that the program puts into the field.
    const Row rows[] = {{"3", "5"}, {"0", "5"},   {"-7", "5"},
                        {"5", "5"}, {"50", "50"}, {"120", "120"}};
    for (const auto& row : rows) {
        ui_test::WriteProfile("Passgen", "Length", row.stored);
        // A fresh dialog for each row, since the stored length is read as the dialog is created.
        // It is destroyed at the end of the pass, before the next value is written.
        RecordingPassgenDlg opened;
        ASSERT_TRUE(opened.Create()) << "stored " << row.stored;
        EXPECT_EQ(ui_test::Text(opened.m_hWnd, IDC_PASSGEN_LENGTH), row.shown)
            << "stored " << row.stored;
    }
}

TEST_F(PassgenDialog, StoredStartWithSelectsItsButtonOrNone) {
    struct Row {
        const char* stored;
        bool letter, number, symbol;
    };
    // The values 3 and 7 must not fall back to Letter. The dialog then opens with no button
    // selected, a state that Generate and the Tab key have to cope with in later tests.
    const Row rows[] = {{"0", true, false, false},
                        {"1", false, true, false},
                        {"2", false, false, true},
                        {"3", false, false, false},
                        {"7", false, false, false}};
    for (const auto& row : rows) {
        ui_test::WriteProfile("Passgen", "StartsWith", row.stored);
        RecordingPassgenDlg opened;
        ASSERT_TRUE(opened.Create()) << "stored " << row.stored;
        HWND dlg = opened.m_hWnd;
        EXPECT_EQ(ui_test::Checked(dlg, IDC_PASSGEN_LETTER), row.letter) << "stored " << row.stored;
        EXPECT_EQ(ui_test::Checked(dlg, IDC_PASSGEN_NUMBER), row.number) << "stored " << row.stored;
        EXPECT_EQ(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL), row.symbol) << "stored " << row.stored;
    }
}

// Upper 5 and Symbols 3 are out of range, Numbers 0 is an ordinary unticked box. Lower has no
// stored value and keeps its default tick, which shows that a bad flag affects its own box and not
// its neighbour.
TEST_F(PassgenDialog, StoredFlagOutsideZeroToTwoShowsUnticked) {
    ui_test::WriteProfile("Passgen", "Upper", "5");
    ui_test::WriteProfile("Passgen", "Symbols", "3");
    ui_test::WriteProfile("Passgen", "Numbers", "0");
    HWND dlg = Open();
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_UPPER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOLS));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_NUMBERS));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_LOWER));
}

TEST_F(PassgenDialog, LengthTypingStopsAtTwoCharacters) {
    HWND dlg = Open();
    // Type replaces what the field shows. The 8 from the first opening is gone, and of 1, 2, 3 the
    // third character is refused, leaving 12; appending would have left 81.
    ui_test::Type(dlg, IDC_PASSGEN_LENGTH, "123");
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), "12");
}

TEST_F(PassgenDialog, UpDownStepsTheLengthWithinFiveToFifty) {
    HWND dlg = Open();
    HWND spin = GetDlgItem(dlg, IDC_PASSGEN_SPIN);
    // The buddy is the window whose text the up-down changes. Without this link the arrow keys
    // below would leave the length as typed.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)),
              GetDlgItem(dlg, IDC_PASSGEN_LENGTH));
    int lower = 0, upper = 0;
    // UDM_GETRANGE32 writes through the two pointers, lower limit by WPARAM and upper limit by
    // LPARAM. The limits are read as plain ints.
    SendMessageA(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 5);
    EXPECT_EQ(upper, 50);

    struct Row {
        const char* typed;
        UINT key;
        const char* shown;
    };
    // One step inside the range and one against the limit in each direction: 8 goes up to 9 and 6
    // down to 5, but 50 stays 50 and 5 stays 5. An up-down that wraps round would show 5 and 50 in
    // those two rows.
    const Row rows[] = {
        {"8", VK_UP, "9"}, {"50", VK_UP, "50"}, {"6", VK_DOWN, "5"}, {"5", VK_DOWN, "5"}};
    HWND length = GetDlgItem(dlg, IDC_PASSGEN_LENGTH);
    for (const auto& row : rows) {
        ui_test::Type(dlg, IDC_PASSGEN_LENGTH, row.typed);
        // The key goes to the length field, not to the up-down, because that is where the user's
        // focus is. The up-down has to pick up the arrow keys from its buddy.
        SendMessageA(length, WM_KEYDOWN, row.key, 1);
        SendMessageA(length, WM_KEYUP, row.key, 0xC0000001);
        EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), row.shown)
            << "typed " << row.typed << ", key " << row.key;
    }
}

// A refused Generate leaves the result empty and OK disabled.
void ExpectNothingGenerated(HWND dlg, const std::string& row) {
    // Valid only for a dialog that has not generated yet. After a successful Generate a refusal
    // keeps the earlier password and leaves OK enabled, as RuleMessageKeepsAnEarlierPassword
    // checks.
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), "") << row;
    EXPECT_FALSE(ui_test::Enabled(dlg, IDOK)) << row;
}

TEST_F(PassgenDialog, GenerateRefusedByTheLengthField) {
    struct Row {
        const char* length;
        const char* prompt;
    };
    // Text that is no integer and an integer out of range lead to different prompts. An empty
    // field and a lone minus sign count as no integer, while 4 and 99 are read and then fail
    // against 5..50. Since typing stops at two characters, 99 is the largest length a user can
    // type.
    const Row rows[] = {{"", kIntegerPrompt},
                        {"ab", kIntegerPrompt},
                        {"4", kRangePrompt},
                        {"99", kRangePrompt},
                        {"-", kIntegerPrompt}};
    for (const auto& row : rows) {
        RecordingPassgenDlg opened;
        ASSERT_TRUE(opened.Create());
        HWND dlg = opened.m_hWnd;
        ui_test::Type(dlg, IDC_PASSGEN_LENGTH, row.length);
        // The recorder belongs to the fixture and collects over all rows. Clearing it here makes
        // the count of exactly one belong to this row's click.
        boxes.Clear();
        ui_test::Click(dlg, IDC_GENERATE);
        // ASSERT, because the next lines index the first call and would read past the end of an
        // empty list.
        ASSERT_EQ(boxes.Calls().size(), 1u) << "length '" << row.length << "'";
        EXPECT_EQ(boxes.Calls()[0].text, row.prompt) << "length '" << row.length << "'";
        EXPECT_EQ(boxes.Calls()[0].type, kWarning) << "length '" << row.length << "'";
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PASSGEN_LENGTH))
            << "length '" << row.length << "'";
        ExpectNothingGenerated(dlg, std::string("length '") + row.length + "'");
        EXPECT_TRUE(opened.usedSeeds.empty()) << "length '" << row.length << "'";
    }
}

TEST_F(PassgenDialog, StoredLengthAboveFiftyIsShownAndRefused) {
    // Three digits cannot be typed, so a stored value is the way to bring such a length to the
    // check. It is shown unchanged on opening and refused only when Generate reads the field.
    ui_test::WriteProfile("Passgen", "Length", "120");
    HWND dlg = Open();
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), "120");
    ui_test::Click(dlg, IDC_GENERATE);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    // The framework's prompt is recorded with string id 0, which tells it from the dialog's own
    // rule messages; its text is checked instead.
    EXPECT_EQ(boxes.Calls()[0].stringId, 0u);
    EXPECT_EQ(boxes.Calls()[0].text, kRangePrompt);
    EXPECT_EQ(boxes.Calls()[0].type, kWarning);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PASSGEN_LENGTH));
    DWORD start = 0, end = 0;
    // EM_GETSEL gives character positions with the end exclusive. From 0 to 3 covers the whole of
    // 120, so the next key typed replaces the wrong value.
    SendDlgItemMessageA(dlg, IDC_PASSGEN_LENGTH, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    ExpectNothingGenerated(dlg, "stored 120");
}

TEST_F(PassgenDialog, GenerateRefusedByTheRules) {
    struct Row {
        const char* name;
        Rules rules;
        UINT message; // 0: a password is made
    };
    // The first row breaks both rules, as a Letter start with no case would also give 110; getting
    // 111 proves the order of the checks. Letters are due when Letters is ticked (row three) or
    // when the password starts with a letter (row four, where only Numbers is ticked). The last
    // two rows need no letter at all, so the missing case does not matter and a password is made.
    const Row rows[] = {
        {"nothing ticked, Letter: 111 before 110", {0, false, false, false, false, false}, 111},
        {"no type, cases ticked", {1, true, true, false, false, false}, 111},
        {"Letters without a case", {1, false, false, true, false, false}, 110},
        {"Letter start without a case", {0, false, false, false, true, false}, 110},
        {"digits only, Number start, no case", {1, false, false, false, true, false}, 0},
        {"symbols only, Symbol start, no case", {2, false, false, false, false, true}, 0},
    };
    for (const auto& row : rows) {
        RecordingPassgenDlg opened;
        ASSERT_TRUE(opened.Create()) << "row: " << row.name;
        HWND dlg = opened.m_hWnd;
        // The dialog opens with the defaults and SetRules clicks just the boxes that differ from
        // the row. With a new dialog for each row, no rules or password carry over.
        SetRules(dlg, row.rules);
        boxes.Clear();
        ui_test::Click(dlg, IDC_GENERATE);
        if (row.message) {
            ASSERT_EQ(boxes.Calls().size(), 1u) << "row: " << row.name;
            EXPECT_EQ(boxes.Calls()[0].stringId, row.message) << "row: " << row.name;
            EXPECT_EQ(boxes.Calls()[0].type, kWarning) << "row: " << row.name;
            ExpectNothingGenerated(dlg, std::string("row: ") + row.name);
        } else {
            EXPECT_TRUE(boxes.Calls().empty()) << "row: " << row.name;
            // The rows leave the length alone, so the default of 8 applies.
            EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT).size(), 8u) << "row: " << row.name;
            EXPECT_TRUE(ui_test::Enabled(dlg, IDOK)) << "row: " << row.name;
        }
    }
}

TEST_F(PassgenDialog, RuleMessageKeepsAnEarlierPassword) {
    HWND dlg = Open();
    // A queued seed makes the password predictable: the dialog draws from the run-time generator
    // seeded with 7, and CorePassword repeats the same run for the comparison.
    dialog.chosenSeeds = {7};
    ui_test::Click(dlg, IDC_GENERATE);
    const std::string first = ui_test::Text(dlg, IDC_PASSGEN_RESULT);
    ASSERT_EQ(first, CorePassword(8, kDefaults, 0, 7));
    // The -1 leaves Letter selected. Both cases stay ticked while the three types go off, so 111
    // is the one rule broken. OK stays enabled because the field still holds a usable password.
    SetRules(dlg, {-1, true, true, false, false, false});
    ui_test::Click(dlg, IDC_GENERATE);
    EXPECT_EQ(boxes.Ids(), std::vector<UINT>{111});
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), first);
    EXPECT_TRUE(ui_test::Enabled(dlg, IDOK));
}

// No seed is queued, so the recording dialog wraps the real system source and keeps the values
// drawn. Feeding those values to the core again must give the same text, which shows that the
// dialog adds nothing of its own and passes on the rules as the controls show them.
TEST_F(PassgenDialog, PasswordIsTheCorePasswordForTheSystemSourcesValues) {
    HWND dlg = Open();
    ui_test::Type(dlg, IDC_PASSGEN_LENGTH, "20");
    const Rules rules{2, true, false, true, true, true};
    SetRules(dlg, rules);
    ui_test::Click(dlg, IDC_GENERATE);

    // One Generate makes one source. A second source would have cleared the recorded draws, and
    // the replay below would no longer match.
    ASSERT_EQ(dialog.systemSources, 1);
    EXPECT_TRUE(dialog.usedSeeds.empty());
    const std::string shown = ui_test::Text(dlg, IDC_PASSGEN_RESULT);
    // Takes a copy of the draws, so it must come before the second Generate, which empties the
    // recorded list.
    ScriptedSource replay(dialog.systemDraws);
    SecretText expected;
    // The same rules as above in the order of PassgenSettings: length 20, start 2 for Symbol,
    // upper on, lower off, then letters, numbers and symbols on.
    ASSERT_EQ(GeneratePassword({20, 2, 1, 0, 1, 1, 1}, replay, expected), PassgenResult::Generated);
    EXPECT_EQ(shown, expected.View());
    EXPECT_EQ(dialog.m_strPassword, shown);
    // The other fields are rewritten from what was read; the length as decimal.
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), "20");
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL));
    EXPECT_TRUE(boxes.Calls().empty());

    // Generate at once again: another password.
    ui_test::Click(dlg, IDC_GENERATE);
    EXPECT_EQ(dialog.systemSources, 2);
    // Random passwords could be equal by chance, but with 20 characters that is too unlikely to
    // disturb the test.
    EXPECT_NE(ui_test::Text(dlg, IDC_PASSGEN_RESULT), shown);
}

TEST_F(PassgenDialog, TheDialogsOwnSourceIsTheSystems) {
    // Derives from the plain dialog, since the recording one overrides MakeRandomSource and would
    // answer for itself. The cast gives null for a source of another type, and no window is needed
    // for the question.
    struct Probe : CPassgenDlg {
        bool System() const {
            auto source = MakeRandomSource();
            return dynamic_cast<SystemRandomSource*>(source.get()) != nullptr;
        }
    };
    EXPECT_TRUE(Probe().System());
}

TEST_F(PassgenDialog, FailingSourceShowsItsMessageAndChangesNothing) {
    HWND dlg = Open();
    dialog.chosenSeeds = {7};
    ui_test::Click(dlg, IDC_GENERATE);
    const std::string first = ui_test::Text(dlg, IDC_PASSGEN_RESULT);
    // Holds for one Generate: the dialog resets the flag as it hands out the failing source. A
    // password made beforehand gives the test something that could be lost, both in the field and
    // in the dialog's member.
    dialog.failing = true;
    ui_test::Click(dlg, IDC_GENERATE);
    ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_RANDOM_FAILED});
    EXPECT_EQ(boxes.Calls()[0].text,
              "Windows could not supply random numbers, so no password was generated.");
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), first);
    EXPECT_EQ(dialog.m_strPassword, first);
}

TEST_F(PassgenDialog, SecondGenerateReplacesTheFirst) {
    HWND dlg = Open();
    // Seeds are used in order, 1 for the first click and 2 for the second.
    dialog.chosenSeeds = {1, 2};
    ui_test::Click(dlg, IDC_GENERATE);
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), CorePassword(8, kDefaults, 0, 1));
    EXPECT_TRUE(ui_test::Enabled(dlg, IDOK));
    ui_test::Click(dlg, IDC_GENERATE);
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), CorePassword(8, kDefaults, 0, 2));
    // Guards the check before it. If both seeds gave the same password, a field that was not
    // updated would pass unnoticed.
    EXPECT_NE(CorePassword(8, kDefaults, 0, 1), CorePassword(8, kDefaults, 0, 2));
    EXPECT_TRUE(ui_test::Enabled(dlg, IDOK));
}

TEST_F(PassgenDialog, NoStartWithButtonStillGivesLengthCharacters) {
    ui_test::WriteProfile("Passgen", "StartsWith", "3");
    HWND dlg = Open();
    struct Row {
        const char* length;
        std::uint32_t seed;
    };
    // The second and third rows generate over the earlier password.
    const Row rows[] = {{"8", 11}, {"5", 12}, {"50", 13}};
    for (const auto& row : rows) {
        ui_test::Type(dlg, IDC_PASSGEN_LENGTH, row.length);
        // One seed for one click. A seed left over would go to the next row, and an empty queue
        // would switch to the system source, whose password cannot be predicted.
        dialog.chosenSeeds = {row.seed};
        ui_test::Click(dlg, IDC_GENERATE);
        const int length = std::atoi(row.length);
        const std::string shown = ui_test::Text(dlg, IDC_PASSGEN_RESULT);
        EXPECT_EQ(shown.size(), static_cast<size_t>(length)) << "length " << row.length;
        // The core is given -1 as the start, not the stored 3: with no button selected, that is
        // the value which must lead to the same password.
        EXPECT_EQ(shown, CorePassword(length, kDefaults, -1, row.seed)) << "length " << row.length;
    }
    // Generate rewrites the controls from the values it read, so three runs must not have selected
    // a button on the way.
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_LETTER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_NUMBER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL));
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(PassgenDialog, OkRefusedWhileTheLengthIsOutOfRange) {
    HWND dlg = Open();
    ui_test::Click(dlg, IDC_GENERATE);
    ASSERT_TRUE(ui_test::Enabled(dlg, IDOK));
    // Changing the length does not disable OK, which was enabled by the password just made. The
    // range is therefore checked again on OK, and a refusal has to leave the dialog open with the
    // focus on the length.
    ui_test::Type(dlg, IDC_PASSGEN_LENGTH, "4");
    ui_test::Click(dlg, IDOK);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, kRangePrompt);
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PASSGEN_LENGTH));
}

TEST_F(PassgenDialog, HelpOpensContext101) {
    std::vector<DWORD> contexts;
    std::string file;
    test_services::SetHelpHandler([&](const std::string& helpFile, DWORD context) {
        contexts.push_back(context);
        file = helpFile;
        return true;
    });
    HWND dlg = Open();
    ui_test::Click(dlg, IDC_HELP_BUTTON);
    test_services::SetHelpHandler(nullptr);
    EXPECT_EQ(contexts, std::vector<DWORD>{101});
    EXPECT_EQ(file, AfxGetApp()->m_strHelpFilePath);
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(PassgenDialog, EveryBoundIdIsInTheTemplate) {
    HWND dlg = Open();
    const std::vector<int> ids = dialog.BoundControlIds();
    // Without this check an empty table would pass, as the loop below would have nothing to look
    // at.
    EXPECT_FALSE(ids.empty());
    for (int id : ids)
        EXPECT_NE(GetDlgItem(dlg, id), nullptr) << "control " << id;
}

// 11
TEST_F(PassgenDialog, TabReachesTheStartWithGroupWithOrWithoutASelection) {
    struct Row {
        const char* stored;
        int reached;
        bool selected; // the reached button is selected
    };
    // Here -1 joins 3 as a value without a button. In both cases Tab has to land on Letter, the
    // first of the group, and leave it unselected.
    const Row rows[] = {{"0", IDC_PASSGEN_LETTER, true},
                        {"1", IDC_PASSGEN_NUMBER, true},
                        {"2", IDC_PASSGEN_SYMBOL, true},
                        {"3", IDC_PASSGEN_LETTER, false},
                        {"-1", IDC_PASSGEN_LETTER, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("stored ") + row.stored);
        ui_test::WriteProfile("Passgen", "StartsWith", row.stored);
        RecordingPassgenDlg opened;
        ASSERT_TRUE(opened.Create());
        HWND dlg = opened.m_hWnd;
        // Keyboard input goes to the foreground window, so without this the Tab presses could end
        // up in another program.
        ASSERT_TRUE(ui_test::MakeForeground(dlg));
        // With TRUE as the last argument, the first one is the window that gets the focus.
        // Starting from Lower, a single Tab must enter the group.
        SendMessageA(dlg, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_PASSGEN_LOWER)), TRUE);
        ui_test::PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, row.reached));
        EXPECT_EQ(ui_test::Checked(dlg, row.reached), row.selected);
        // The group takes one Tab stop: the second press leaves it for Letters and does not visit
        // the remaining buttons.
        ui_test::PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PASSGEN_LETTERS)) << "Tab goes on to Letters";
        EXPECT_EQ(ui_test::Checked(dlg, IDC_PASSGEN_LETTER) ||
                      ui_test::Checked(dlg, IDC_PASSGEN_NUMBER) ||
                      ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL),
                  row.selected)
            << "passing through the group selects nothing";
    }
}

} // namespace
