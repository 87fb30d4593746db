// The generator dialog's settings as it closes, and its result.
// Scenarios:
//  1. Every way of closing (OK after a Generate, Cancel, Escape, the close
//     box) saves the seven settings as the controls show them, not as they
//     were at the last Generate; DoModal gives IDOK with the password shown,
//     or IDCANCEL.
//  2. Cancel with the length field emptied, not a number or below 5: the
//     field is set to 5, 5 is saved, no message.
//  3. Cancel with 99 typed: the range message while closing, 99 saved, and
//     the read stops at the length, so Start With keeps its earlier value
//     while the boxes read before the length are saved.
//  4. Settings saved at closing are read at the next opening.
#include "passgen_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace passgen_test;

class PassgenClosing : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::ClearProfileSection("Passgen"); }
    void TearDown() override { ui_test::ClearProfileSection("Passgen"); }
    ui_test::MessageBoxes boxes;
};

enum class Close { Ok, Cancel, Escape, CloseBox };

TEST_F(PassgenClosing, EveryWayOfClosingSavesWhatTheControlsShow) {
    struct Row {
        const char* name;
        Close close;
        INT_PTR result;
    };
    const Row rows[] = {{"OK", Close::Ok, IDOK},
                        {"Cancel", Close::Cancel, IDCANCEL},
                        {"Escape", Close::Escape, IDCANCEL},
                        {"close box", Close::CloseBox, IDCANCEL}};
    for (const auto& row : rows) {
        ui_test::ClearProfileSection("Passgen");
        RecordingPassgenDlg dialog;
        dialog.chosenSeeds = {42};
        std::string shownAtClose;
        ui_test::ModalDialogs modal;
        modal.Then([&](CDialog& opened) {
            HWND dlg = opened.m_hWnd;
            ui_test::Click(dlg, IDC_GENERATE);
            // Changed after the Generate: these are what must be saved.
            ui_test::Type(dlg, IDC_PASSGEN_LENGTH, "12");
            SetRules(dlg, {1, true, false, true, true, true});
            shownAtClose = ui_test::Text(dlg, IDC_PASSGEN_RESULT);
            switch (row.close) {
            case Close::Ok:
                ui_test::Click(dlg, IDOK);
                break;
            case Close::Cancel:
                ui_test::Click(dlg, IDCANCEL);
                break;
            case Close::Escape:
                PostMessageA(GetDlgItem(dlg, IDC_PASSGEN_LENGTH), WM_KEYDOWN, VK_ESCAPE, 1);
                break;
            case Close::CloseBox:
                PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
        });

        EXPECT_EQ(dialog.DoModal(), row.result) << "row: " << row.name;
        EXPECT_EQ(modal.Opened(), std::vector<UINT>{IDD_PASSGEN}) << "row: " << row.name;
        EXPECT_EQ(modal.Unexpected(), 0) << "row: " << row.name;
        EXPECT_EQ(shownAtClose, CorePassword(8, {0, true, true, true, true, false}, 0, 42))
            << "row: " << row.name;
        if (row.result == IDOK) {
            EXPECT_EQ(dialog.m_strPassword, shownAtClose) << "row: " << row.name;
        }
        EXPECT_EQ(Saved("Length"), "12") << "row: " << row.name;
        EXPECT_EQ(Saved("StartsWith"), "1") << "row: " << row.name;
        EXPECT_EQ(Saved("Upper"), "1") << "row: " << row.name;
        EXPECT_EQ(Saved("Lower"), "0") << "row: " << row.name;
        EXPECT_EQ(Saved("Letters"), "1") << "row: " << row.name;
        EXPECT_EQ(Saved("Numbers"), "1") << "row: " << row.name;
        EXPECT_EQ(Saved("Symbols"), "1") << "row: " << row.name;
        EXPECT_TRUE(boxes.Calls().empty()) << "row: " << row.name;
    }
}

TEST_F(PassgenClosing, CancelSavesTheLengthAsTheFieldEndsUp) {
    struct Row {
        const char* typed;
        const char* saved;
        bool rangeMessage;
        const char* startsWith; // Number is picked before closing
    };
    const Row rows[] = {
        {"", "5", false, "1"},   {"ab", "5", false, "1"}, {"4", "5", false, "1"},
        {"-3", "5", false, "1"}, {"7", "7", false, "1"},  {"99", "99", true, "0"},
    };
    for (const auto& row : rows) {
        ui_test::ClearProfileSection("Passgen");
        boxes.Clear();
        RecordingPassgenDlg dialog;
        ASSERT_TRUE(dialog.Create()) << "typed '" << row.typed << "'";
        HWND dlg = dialog.m_hWnd;
        ui_test::Type(dlg, IDC_PASSGEN_LENGTH, row.typed);
        SetRules(dlg, {1, true, true, true, true, true});
        ui_test::Click(dlg, IDCANCEL);

        EXPECT_TRUE(dialog.HasEnded()) << "typed '" << row.typed << "'";
        EXPECT_EQ(dialog.Result(), IDCANCEL) << "typed '" << row.typed << "'";
        EXPECT_EQ(dialog.lengthShownAtClose, row.saved) << "typed '" << row.typed << "'";
        EXPECT_EQ(Saved("Length"), row.saved) << "typed '" << row.typed << "'";
        EXPECT_EQ(Saved("StartsWith"), row.startsWith) << "typed '" << row.typed << "'";
        // Read before the length in every case.
        EXPECT_EQ(Saved("Symbols"), "1") << "typed '" << row.typed << "'";
        if (row.rangeMessage) {
            ASSERT_EQ(boxes.Calls().size(), 1u) << "typed '" << row.typed << "'";
            EXPECT_EQ(boxes.Calls()[0].text, "Please enter an integer between 5 and 50.");
        } else {
            EXPECT_TRUE(boxes.Calls().empty()) << "typed '" << row.typed << "'";
        }
    }
}

TEST_F(PassgenClosing, SavedSettingsAreReadAtTheNextOpening) {
    {
        RecordingPassgenDlg first;
        ASSERT_TRUE(first.Create());
        ui_test::Type(first.m_hWnd, IDC_PASSGEN_LENGTH, "31");
        SetRules(first.m_hWnd, {2, false, true, false, true, true});
        ui_test::Click(first.m_hWnd, IDCANCEL);
    }
    RecordingPassgenDlg second;
    ASSERT_TRUE(second.Create());
    HWND dlg = second.m_hWnd;
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), "31");
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOL));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_UPPER));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_LOWER));
    EXPECT_FALSE(ui_test::Checked(dlg, IDC_PASSGEN_LETTERS));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_NUMBERS));
    EXPECT_TRUE(ui_test::Checked(dlg, IDC_PASSGEN_SYMBOLS));
    EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_RESULT), "");
    EXPECT_FALSE(ui_test::Enabled(dlg, IDOK));
}

} // namespace
