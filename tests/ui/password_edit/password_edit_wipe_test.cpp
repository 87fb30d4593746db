// A password leaves the field's memory, not only its text (WipeEditText,
// ReplaceEditText). The whole memory of this process is searched for the
// password (all but its ends), as ANSI bytes and as UTF-16 (the edit
// control keeps UTF-16), with the password itself held only masked by the
// search.
// 1. While the password is in the field the search finds it (the search can
//    see the control's memory).
// 2. Table: the password came in typed on the keyboard, set as the main
//    window shows an entry, or typed and then typed over (the old text goes
//    to the undo buffer); it leaves by WipeEditText, or by ReplaceEditText
//    with another password (the next entry shown). Afterwards no copy of it
//    is found, the field holds what was set (or nothing), and after Ctrl+Z
//    still none is.
// 3. A watched field (WatchEditLength, as every master password field is)
//    is wiped as far as the longest text it held, however short its text is
//    by then: a long password set, then a short text, leaves nothing of the
//    long one's tail once wiped; and the watch goes on after a wipe.
#include "password_field_host.h"
#include "support/keyboard_mouse.h"
#include "support/memory_scan.h"
#include "secure_zero.h"
#include "ui/edit_wipe.h"
#include "ui/master_password_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace password_test;
using ui_test::CountCopies;
using ui_test::SecretForms;

// A password of `length` letters and digits made at run time (a literal
// would be found in the program's own image), different for every `seed`.
std::string MakePassword(int seed, std::size_t length = 18) {
    static const char kPool[] = "aB3cD4eF5gH6jK7mN8pQ9rStUvWxYz2";
    std::string password;
    for (std::size_t i = 0; i < length; ++i)
        password += kPool[(i * 7 + static_cast<std::size_t>(seed) * 11 + i * i) % 31];
    return password;
}

std::string FieldText(HWND field) {
    char text[256] = {};
    GetWindowTextA(field, text, sizeof text);
    return text;
}

// Whether the field's text is `password`, read into memory that is cleared.
bool FieldHolds(HWND field, const std::string& password) {
    char text[256] = {};
    GetWindowTextA(field, text, sizeof text);
    const bool same = password == text;
    SecureZero(text, sizeof text);
    return same;
}

enum class Arrives { Typed, Set, TypedOver };
enum class Leaves { Wiped, Replaced };

// The main window's limit of an entry's password.
const int kEntryPasswordLimit = 100;

struct Case {
    const char* name;
    int limit; // the field's limit of characters
    Arrives arrives;
    Leaves leaves;
};

const Case kCases[] = {
    {"typed, wiped", kEntryPasswordLimit, Arrives::Typed, Leaves::Wiped},
    {"typed, replaced", kEntryPasswordLimit, Arrives::Typed, Leaves::Replaced},
    {"set, wiped", kEntryPasswordLimit, Arrives::Set, Leaves::Wiped},
    {"set, replaced", kEntryPasswordLimit, Arrives::Set, Leaves::Replaced},
    {"typed over, wiped", kEntryPasswordLimit, Arrives::TypedOver, Leaves::Wiped},
    {"typed over, replaced", kEntryPasswordLimit, Arrives::TypedOver, Leaves::Replaced},
    // A master password's field, which takes far more.
    {"master field: typed over, wiped", kMasterPasswordFieldLimit, Arrives::TypedOver,
     Leaves::Wiped},
    {"master field: set, replaced", kMasterPasswordFieldLimit, Arrives::Set, Leaves::Replaced},
};

class PasswordFieldMemory : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        field = GetDlgItem(host.m_hWnd, IDC_PASSWORD);
        ASSERT_TRUE(ui_test::MakeForeground(host.m_hWnd));
    }

    void Type(std::string& text) {
        SetFocus(field);
        ui_test::TypeKeys(text);
        ui_test::PumpInput();
    }

    FieldHost host;
    HWND field = nullptr;
};

TEST_F(PasswordFieldMemory, NoCopyOfTheOldPasswordStays) {
    int seed = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SendMessageA(field, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
        WipeEditText(field);
        std::string password = MakePassword(seed++);
        if (c.arrives == Arrives::TypedOver) {
            // The whole password typed, then a letter typed over it all:
            // the password is the undo buffer's now, not the text's.
            Type(password);
            SendMessageA(field, EM_SETSEL, 0, -1);
            ui_test::TypeKeys("x");
            ui_test::PumpInput();
            ASSERT_EQ(FieldText(field), "x");
        } else if (c.arrives == Arrives::Typed) {
            Type(password);
            ASSERT_TRUE(FieldHolds(field, password));
        } else {
            ReplaceEditText(field, password.c_str());
            ASSERT_TRUE(FieldHolds(field, password));
        }
        // Searched for: the password without its first and last two
        // characters, so that a copy whose ends were written over (an undo
        // buffer "emptied" by a zero in its first character) is found too.
        std::string middle = password.substr(2, password.size() - 4);
        SecureZero(password.data(), password.size());
        const SecretForms secret = SecretForms::Taking(middle);
        // The field's own copy is what the search finds: a search that saw
        // nothing here would prove nothing below.
        ASSERT_GE(CountCopies(GetCurrentProcess(), secret).utf16, 1);

        std::string next = MakePassword(100 + seed);
        if (c.leaves == Leaves::Wiped) {
            WipeEditText(field);
            EXPECT_EQ(GetWindowTextLengthW(field), 0);
        } else {
            ReplaceEditText(field, next.c_str());
            EXPECT_EQ(FieldText(field), next);
        }
        const ui_test::Copies left = CountCopies(GetCurrentProcess(), secret);
        EXPECT_EQ(left.ansi, 0);
        EXPECT_EQ(left.utf16, 0);

        // Undo gives nothing of it back.
        SetFocus(field);
        ui_test::PressCtrlKey('Z');
        ui_test::PumpInput();
        EXPECT_EQ(CountCopies(GetCurrentProcess(), secret).Total(), 0);
    }
}

// 3
TEST_F(PasswordFieldMemory, AWatchedFieldIsWipedAsFarAsItsLongestText) {
    SendMessageA(field, EM_LIMITTEXT, static_cast<WPARAM>(kMasterPasswordFieldLimit), 0);
    WipeEditText(field);
    WatchEditLength(field);
    int seed = 40;
    for (const std::size_t longest : {300u, 700u}) {
        SCOPED_TRACE(longest);
        std::string password = MakePassword(seed++, longest);
        SetEditText(field, password.c_str());
        SetEditText(field, "ab");
        // Searched for: the part of the long password past the short text's
        // end, which the field's buffer still holds.
        std::string tail = password.substr(100, longest - 200);
        SecureZero(password.data(), password.size());
        const SecretForms secret = SecretForms::Taking(tail);
        ASSERT_GE(CountCopies(GetCurrentProcess(), secret).utf16, 1);

        WipeEditText(field);
        EXPECT_EQ(GetWindowTextLengthW(field), 0);
        EXPECT_EQ(CountCopies(GetCurrentProcess(), secret).Total(), 0);
    }
}

} // namespace
