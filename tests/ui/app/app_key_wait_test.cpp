// The built program on a strong file whose PBKDF2 count was raised to
// 100,000,000 in its header (about two minutes of work under Wine): it asks
// first; after Yes the wait window shows while the Security dialog keeps
// answering; Cancel there returns to the Security dialog, and Cancel in that
// ends the program at once, though the derivation given up still runs.
#include "app_test_support.h"

#include "database/strong_file.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace app_test;

namespace {

// A dialog of `process` captioned "Keyfolio" with a text that contains `words`.
HWND WaitForKeyfolioDialogSaying(DWORD process, const std::string& words) {
    return WaitForDialog(process, "Keyfolio", [&](HWND dialog) {
        for (const std::string& shown : StaticTexts(dialog))
            if (shown.find(words) != std::string::npos)
                return true;
        return false;
    });
}

TEST(ProgramKeyWait, TheProgramEndsWhileAGivenUpDerivationRuns) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    const std::string path = data.Path("keyfolioinfo.dat");
    {
        const ScopedStrongIterationLimits fast({1000, 1000, 100000000});
        const ScopedNewStrongKdf pbkdf2(StrongKdf::Pbkdf2Sha256);
        KeeperSession writer(path);
        ASSERT_EQ(writer.Open("pw"), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({"Bank", "u", "pw", "", "", ""}).Saved());
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 14u);
    const std::uint32_t count = 100000000;
    for (int i = 0; i < 4; ++i)
        bytes[10 + i] = static_cast<char>(count >> (8 * i));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    Copy copy(ProgramPath(), "\"" + path + "\"");
    ASSERT_TRUE(copy.Started());
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    SetDlgItemTextA(security, IDC_SECURITY_PASSWORD, "pw");
    PressButton(security, IDOK);

    HWND question = WaitForKeyfolioDialogSaying(copy.Id(), "much more work");
    ASSERT_NE(question, nullptr) << "no question before the work";
    PressButton(question, IDYES);

    HWND wait = WaitForDialog(copy.Id(), "Keyfolio", [](HWND dialog) {
        return GetDlgItem(dialog, IDC_KEY_WAIT_PROGRESS) != nullptr && IsWindowVisible(dialog);
    });
    ASSERT_NE(wait, nullptr) << "no wait window";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(security, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &answer), 0)
        << "the Security dialog does not answer while the key is derived";
    PressButton(wait, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(wait) && IsWindowEnabled(security); }))
        << "Cancel did not return to the Security dialog";
    EXPECT_TRUE(copy.Running());

    PressButton(security, IDCANCEL);
    EXPECT_EQ(copy.WaitForEnd(), 0u) << "the program did not end, or not cleanly";
}

} // namespace
