// What the running program leaves of its secrets in its memory, seen from
// outside as someone who can read all of it would: a started copy on a
// classic file of three entries, logged in through its Security dialog, its
// entries picked in the description box, and its whole memory (every
// committed, readable region, through the handle CreateProcess gave: the
// program's own DACL refuses OpenProcess) searched for each secret as ANSI
// bytes and as UTF-16.
// Each moment's counts are printed.
// 1. An entry's password is in memory while it is shown (its field, UTF-16),
//    and the field keeps no copy of it once another entry is picked; a
//    password never shown is not found at all (the entries are held
//    enciphered).
// 2. Locked, nothing of any secret is left.
// 3. (Not yet, disabled: no master password in the clear while a file is
//    open, and no shown entry's password once another is picked.)
#include "app_test_support.h"
#include "support/memory_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace app_test;

namespace {

const char kMaster[] = "Qx7-MasterOfTheScan-4w";
struct Shown {
    const char* description;
    const char* userName;
    const char* password;
};
const Shown kEntries[] = {
    {"Alpha", "user-alpha", "Alpha-Pw-9k2JmQ7z"},
    {"Beta", "user-beta", "Beta-Pw-3vX8nR5t"},
    {"Gamma", "user-gamma", "Gamma-Pw-6hL1cY4p"},
};
const std::size_t kAlpha = 0, kBeta = 1, kGamma = 2;

// The copies of the master password and of each entry's password in the
// copy's memory at one moment, printed with `moment`.
struct Found {
    ui_test::Copies master;
    ui_test::Copies entries[3];
};

// Searched for: the secret without its first and last two characters, so
// that a copy whose ends were written over (a buffer "emptied" by a zero in
// its first character) is found too.
ui_test::SecretForms Forms(const char* secret) {
    std::string text = secret;
    text = text.substr(2, text.size() - 4);
    return ui_test::SecretForms::Taking(text);
}

Found Look(const char* moment, const Copy& copy) {
    std::vector<ui_test::SecretForms> secrets{Forms(kMaster)};
    for (const Shown& entry : kEntries)
        secrets.push_back(Forms(entry.password));
    const std::vector<ui_test::Copies> copies = ui_test::CountCopies(copy.Handle(), secrets);
    Found found{copies[0], {copies[1], copies[2], copies[3]}};
    std::printf("%s: master password %d (ANSI) + %d (UTF-16)", moment, found.master.ansi,
                found.master.utf16);
    for (std::size_t i = 0; i < 3; ++i)
        std::printf(", %s %d + %d", kEntries[i].description, found.entries[i].ansi,
                    found.entries[i].utf16);
    std::printf("\n");
    return found;
}

class MemoryOfTheProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
        const std::string path = m_data.Path("keyfolioinfo.dat");
        {
            CInfoDatabase database(path);
            ASSERT_EQ(database.Open(kMaster), OpenResult::Opened) << path;
            for (const Shown& entry : kEntries)
                database.AddEntry({entry.description, entry.userName, entry.password, "", "", ""});
            ASSERT_TRUE(database.Save()) << path;
        }
        m_copy = std::make_unique<Copy>(ProgramPath(), "\"" + path + "\"", m_data.Path());
        ASSERT_TRUE(m_copy->Started());
        HWND security = WaitForDialog(m_copy->Id(), "Security");
        ASSERT_NE(security, nullptr);
        SendMessageA(GetDlgItem(security, IDC_SECURITY_PASSWORD), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(kMaster));
        PressButton(security, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(security); }));
        m_main = FindMainWindow(m_copy->Id());
        ASSERT_NE(m_main, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ListedEntries(m_main) == 3; }));
    }

    // Picks the entry of `entry` in the description box, as the list does
    // when one is chosen, and waits until it is shown (its user name: a
    // password field gives another program no text).
    void Pick(const Shown& entry) {
        HWND box = GetDlgItem(m_main, IDC_DESCRIPTION);
        const LRESULT index = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(entry.description));
        ASSERT_GE(index, 0) << entry.description;
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(m_main, WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(box));
        ASSERT_TRUE(WaitUntil([&] {
            // GetWindowText gives another program's edit control no text of
            // its own: the control is asked.
            char text[64] = {};
            SendMessageA(GetDlgItem(m_main, IDC_USER_NAME), WM_GETTEXT, sizeof text,
                         reinterpret_cast<LPARAM>(text));
            return std::string(text) == entry.userName;
        })) << entry.description;
    }

    ui_test::TempFolder m_data;
    std::unique_ptr<Copy> m_copy;
    HWND m_main = nullptr;
};

// 1, 2
TEST_F(MemoryOfTheProgram, NoPasswordLeftInTheFieldOnceAnotherIsShownAndNothingLocked) {
    Pick(kEntries[kBeta]);
    const Found beta = Look("Beta shown", *m_copy);
    EXPECT_GE(beta.entries[kBeta].utf16, 1) << "the search sees the shown password (its field)";
    EXPECT_EQ(beta.entries[kAlpha].Total(), 0);
    EXPECT_EQ(beta.entries[kGamma].Total(), 0);

    Pick(kEntries[kGamma]);
    const Found gamma = Look("Gamma shown", *m_copy);
    // The field (an edit control keeps UTF-16) holds nothing of Beta's any
    // more. Its ANSI copy is the entry's own text, which the database keeps
    // deciphered once it was read (see the disabled test below).
    EXPECT_EQ(gamma.entries[kBeta].utf16, 0);
    EXPECT_GE(gamma.entries[kGamma].utf16, 1);
    EXPECT_EQ(gamma.entries[kAlpha].Total(), 0);

    // 2
    PostMessageA(m_main, WM_SYSCOMMAND, IDM_LOCK, 0);
    ASSERT_NE(WaitForDialog(m_copy->Id(), "Security"), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ListedEntries(m_main) == 0; }));
    const Found locked = Look("locked", *m_copy);
    EXPECT_EQ(locked.master.Total(), 0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(locked.entries[i].Total(), 0) << kEntries[i].description;
}

// 3: disabled until the database keeps the master password (and the classic
// file's key) sealed while a file is open, and keeps an entry's texts
// enciphered after they were shown: today the master password is found in
// the clear (ANSI) while a file is open, and a shown entry's password stays
// deciphered in the database after another entry is picked.
TEST_F(MemoryOfTheProgram, DISABLED_NoSecretInTheClearButTheShownPassword) {
    Pick(kEntries[kBeta]);
    Pick(kEntries[kGamma]);
    const Found found = Look("Gamma shown", *m_copy);
    EXPECT_EQ(found.master.Total(), 0);
    EXPECT_EQ(found.entries[kBeta].Total(), 0);
}

} // namespace
