// The generator dialog with odd values in the "Passgen" section, one key at
// a time (the other keys missing, so they take their defaults).
// 1. "Length": the field shows what the platform reads, raised to 5 when
//    below 5, in full when above 50. Generate then makes a password of that
//    length, or, above 50, is refused with "Please enter an integer between
//    5 and 50." and makes nothing. Cancel saves the length shown (above 50
//    after the same prompt once more while closing).
// 2. "StartsWith": the button of the value read is selected when it is 0, 1
//    or 2; otherwise none is. Generate still makes 8 characters.
// 3. "Upper", "Lower", "Letters", "Numbers", "Symbols": the box is ticked
//    when the value read is 1 and unticked when it is 0 or outside 0..2.
//    Generate still makes 8 characters; Cancel saves the box as shown (0 or
//    1).
#include "settings_test_support.h"

#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/passgen_dlg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settings_test;

const char kRangePrompt[] = "Please enter an integer between 5 and 50.";

class PassgenSettings : public ::testing::Test {
  protected:
    // The prepared file holds "Passgen" with `key` = `value` alone.
    void Prepare(const char* key, const std::string& value) {
        ASSERT_TRUE(m_profile.Write("Passgen", {{key, value}}));
    }

    std::string Row(const char* key, const OddValue& value) const {
        return std::string(key) + "='" + value.text + "' (" + value.name + ")";
    }

    // Generates and returns the result field; the boxes shown are recorded.
    std::string Generate(HWND dlg) {
        m_boxes.Clear();
        ui_test::Click(dlg, IDC_GENERATE);
        return ui_test::Text(dlg, IDC_PASSGEN_RESULT);
    }

    PreparedProfile m_profile;
    ui_test::MessageBoxes m_boxes;
};

// 1
TEST_F(PassgenSettings, LengthAsThePlatformReadsIt) {
    for (const OddValue& value : OddValues()) {
        SCOPED_TRACE(Row("Length", value));
        Prepare("Length", value.text);
        const int read = PlatformReads("Passgen", "Length", 8);
        const int shown = read < 5 ? 5 : read;

        CPassgenDlg dialog;
        ASSERT_TRUE(dialog.Create());
        HWND dlg = dialog.m_hWnd;
        EXPECT_EQ(ui_test::Text(dlg, IDC_PASSGEN_LENGTH), std::to_string(shown));

        const std::string password = Generate(dlg);
        if (shown <= 50) {
            EXPECT_TRUE(m_boxes.Calls().empty());
            EXPECT_EQ(password.size(), static_cast<size_t>(shown));
            EXPECT_TRUE(ui_test::Enabled(dlg, IDOK));
        } else {
            ASSERT_EQ(m_boxes.Calls().size(), 1u);
            EXPECT_EQ(m_boxes.Calls()[0].text, kRangePrompt);
            EXPECT_EQ(password, "");
            EXPECT_FALSE(ui_test::Enabled(dlg, IDOK));
        }

        m_boxes.Clear();
        ui_test::Click(dlg, IDCANCEL);
        EXPECT_FALSE(IsWindow(dlg));
        EXPECT_EQ(ui_test::ReadProfile("Passgen", "Length"), std::to_string(shown));
        if (shown <= 50) {
            EXPECT_TRUE(m_boxes.Calls().empty());
        } else {
            ASSERT_EQ(m_boxes.Calls().size(), 1u) << "the prompt while closing";
            EXPECT_EQ(m_boxes.Calls()[0].text, kRangePrompt);
        }
    }
}

// 2
TEST_F(PassgenSettings, StartWithAsThePlatformReadsIt) {
    const int kRadios[] = {IDC_PASSGEN_LETTER, IDC_PASSGEN_NUMBER, IDC_PASSGEN_SYMBOL};
    for (const OddValue& value : OddValues()) {
        SCOPED_TRACE(Row("StartsWith", value));
        Prepare("StartsWith", value.text);
        const int read = PlatformReads("Passgen", "StartsWith", 0);

        CPassgenDlg dialog;
        ASSERT_TRUE(dialog.Create());
        HWND dlg = dialog.m_hWnd;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ui_test::Checked(dlg, kRadios[i]), read == i) << "button " << i;

        EXPECT_EQ(Generate(dlg).size(), 8u);
        EXPECT_TRUE(m_boxes.Calls().empty());
        ui_test::Click(dlg, IDCANCEL);
        EXPECT_FALSE(IsWindow(dlg));
    }
}

// 3
TEST_F(PassgenSettings, FlagsAsThePlatformReadsThem) {
    struct Flag {
        const char* key;
        int id;
        int defaultValue;
    };
    const Flag kFlags[] = {{"Upper", IDC_PASSGEN_UPPER, 1},
                           {"Lower", IDC_PASSGEN_LOWER, 1},
                           {"Letters", IDC_PASSGEN_LETTERS, 1},
                           {"Numbers", IDC_PASSGEN_NUMBERS, 1},
                           {"Symbols", IDC_PASSGEN_SYMBOLS, 0}};
    for (const Flag& flag : kFlags) {
        for (const OddValue& value : OddValues()) {
            SCOPED_TRACE(Row(flag.key, value));
            Prepare(flag.key, value.text);
            const int read = PlatformReads("Passgen", flag.key, flag.defaultValue);
            ASSERT_NE(read, 2) << "no row is meant to read as 2";

            CPassgenDlg dialog;
            ASSERT_TRUE(dialog.Create());
            HWND dlg = dialog.m_hWnd;
            const bool ticked = read == 1;
            EXPECT_EQ(ui_test::Checked(dlg, flag.id), ticked);

            EXPECT_EQ(Generate(dlg).size(), 8u);
            EXPECT_TRUE(m_boxes.Calls().empty());
            ui_test::Click(dlg, IDCANCEL);
            EXPECT_FALSE(IsWindow(dlg));
            EXPECT_EQ(ui_test::ReadProfile("Passgen", flag.key), ticked ? "1" : "0");
        }
    }
}

} // namespace
