// One running copy per executable name.
// 1. IsAlreadyRunning, in-process: FALSE for a name no one holds, TRUE once
//    the name is held (the handle stays open); the mutex is left unowned, so
//    another thread can take it; names are independent; a name already taken
//    by another kind of object counts as not running.
// 2. The built program, twice: the second copy shows 107 with the warning
//    icon, an OK button only and the caption "keyfolio" (the executable's
//    name without extension), shows no window of its own besides, and ends
//    once the box is answered; the first copy runs on unchanged and holds
//    the unowned mutex "keyfolio".
// 3. A copy of the same name in another folder is refused as well.
// 4. A copy under another name runs beside the first; both show their
//    Security dialogs.
// 5. Once the running copy has ended, a new start proceeds normally.
#include "app_test_support.h"

#include "app/keyfolio_app.h"

#include <gtest/gtest.h>

#include <memory>

using namespace app_test;

namespace {

// An application object besides the test's own; AfxGetApp() stays the
// test's, since this one is made before it.
CKeyfolioApp g_application;

std::string UniqueName(const char* tag) {
    return "keyfolio-test-" + std::to_string(GetCurrentProcessId()) + "-" + tag;
}

struct TakeJob {
    std::string name;
    bool taken = false;
};

DWORD WINAPI TryToTake(LPVOID parameter) {
    auto* job = static_cast<TakeJob*>(parameter);
    HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, job->name.c_str());
    if (mutex) {
        DWORD wait = WaitForSingleObject(mutex, 0);
        job->taken = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        if (job->taken)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return 0;
}

// Whether a thread other than the caller can take the mutex `name` at once.
bool AnotherThreadCanTake(const std::string& name) {
    TakeJob job{name};
    HANDLE thread = CreateThread(nullptr, 0, &TryToTake, &job, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return job.taken;
}

// 1
TEST(IsAlreadyRunning, TrueOnceTheNameIsHeld) {
    g_application.m_strAppName = UniqueName("held");
    EXPECT_FALSE(g_application.IsAlreadyRunning()) << "no one holds the name yet";
    EXPECT_TRUE(AnotherThreadCanTake(g_application.m_strAppName)) << "the mutex is released";
    EXPECT_TRUE(g_application.IsAlreadyRunning()) << "the first handle stays open";

    g_application.m_strAppName = UniqueName("other");
    EXPECT_FALSE(g_application.IsAlreadyRunning()) << "another name is free";
}

TEST(IsAlreadyRunning, NameTakenByAnotherKindOfObjectCountsAsNotRunning) {
    std::string name = UniqueName("event");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    g_application.m_strAppName = name;
    EXPECT_FALSE(g_application.IsAlreadyRunning());
    CloseHandle(event);
}

// The copy of the program in a folder of the test's own, under `name`.
std::string CopyProgram(const ui_test::TempFolder& folder, const std::string& name) {
    std::string path = folder.Path(name);
    EXPECT_TRUE(CopyFileA(ProgramPath().c_str(), path.c_str(), FALSE)) << path;
    return path;
}

class TwoCopies : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath(); }

    // Starts a copy of `program` on a database path of its own and waits for
    // its Security dialog and the main window that is made behind it.
    std::unique_ptr<Copy> StartRunning(const std::string& program, const char* dataName) {
        auto copy = std::make_unique<Copy>(program, "\"" + m_data.Path(dataName) + "\"");
        EXPECT_TRUE(copy->Started());
        EXPECT_NE(WaitForDialog(copy->Id(), "Security"), nullptr) << program << " came up";
        EXPECT_TRUE(WaitUntil([&] { return FindMainWindow(copy->Id()) != nullptr; }))
            << program << " made its main window";
        return copy;
    }

    // Starts a copy of `program` that must be refused: 107 captioned
    // `caption`, answered with OK; the copy then ends.
    void ExpectRefused(const std::string& program, const std::string& caption) {
        Copy second(program, "\"" + m_data.Path("second.dat") + "\"");
        ASSERT_TRUE(second.Started());
        HWND box = WaitForMessageBox(second.Id(), caption, "Keyfolio is already running.");
        ASSERT_NE(box, nullptr) << "message 107 captioned \"" << caption << "\"";

        // The warning icon (any icon at all shows the icon control) and OK only.
        HWND okButton = GetDlgItem(box, IDOK);
        ASSERT_NE(okButton, nullptr);
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
        EXPECT_EQ(GetDlgItem(box, IDYES), nullptr);
        bool iconShown = false;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                IsWindowVisible(child))
                iconShown = true;
        EXPECT_TRUE(iconShown);

        // Nothing else of the second copy: no Security dialog, no main window.
        EXPECT_EQ(FindDialog(second.Id(), "Security"), nullptr);
        EXPECT_EQ(FindMainWindow(second.Id()), nullptr);

        PressButton(box, IDOK);
        EXPECT_EQ(second.WaitForEnd(), 0u) << "the second copy ends";
        EXPECT_FALSE(FileExists(m_data.Path("second.dat")));
    }

    ui_test::TempFolder m_data;
    ui_test::TempFolder m_programs;
};

// 2
TEST_F(TwoCopies, SecondCopyOfTheSameExecutableIsRefused) {
    auto first = StartRunning(ProgramPath(), "first.dat");
    HWND firstSecurity = FindDialog(first->Id(), "Security");
    ASSERT_NE(firstSecurity, nullptr);
    EXPECT_TRUE(AnotherThreadCanTake("keyfolio")) << "the first copy's mutex, unowned";

    ExpectRefused(ProgramPath(), "keyfolio");

    EXPECT_TRUE(first->Running()) << "the first copy runs on";
    EXPECT_TRUE(IsWindow(firstSecurity)) << "and still asks for its master password";
    EXPECT_TRUE(IsWindowVisible(firstSecurity));
}

// 3
TEST_F(TwoCopies, SameNameInAnotherFolderIsRefused) {
    auto first = StartRunning(ProgramPath(), "first.dat");
    ExpectRefused(CopyProgram(m_programs, "keyfolio.exe"), "keyfolio");
    EXPECT_TRUE(first->Running());
}

// 4
TEST_F(TwoCopies, CopyUnderAnotherNameRunsBeside) {
    auto first = StartRunning(ProgramPath(), "first.dat");
    auto other = StartRunning(CopyProgram(m_programs, "keyfolio-second.exe"), "other.dat");
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(other->Running());
    EXPECT_NE(FindDialog(first->Id(), "Security"), nullptr);
    EXPECT_NE(FindDialog(other->Id(), "Security"), nullptr);
    EXPECT_TRUE(AnotherThreadCanTake("keyfolio-second")) << "named after its own executable";
}

// 5
TEST_F(TwoCopies, NewStartAfterTheRunningCopyEnded) {
    auto first = StartRunning(ProgramPath(), "first.dat");
    first->End();
    auto next = StartRunning(ProgramPath(), "next.dat");
    EXPECT_TRUE(next->Running());
    EXPECT_NE(FindMainWindow(next->Id()), nullptr);
}

} // namespace
