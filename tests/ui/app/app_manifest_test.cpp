// The built program as its manifest has Windows start it, seen from outside
// in a started copy.
// 1. Its controls are the common controls of version 6, from the first
//    window on: a push button of the Security dialog and one of the main
//    window answer BCM_GETIDEALSIZE with a size, which the older buttons of
//    user32 do not know; and every comctl32.dll the copy has loaded is the
//    one of the Microsoft.Windows.Common-Controls 6.0 assembly (WinSxS), none
//    the older one of the system folder.
// 2. Its main window is aware of each monitor's DPI (on Windows 8.1, which
//    tells only a process's awareness, the copy is), and of version 2 of
//    that awareness where the system knows it. Wine 8 reports per-monitor (v1)
//    awareness for every process, whatever its manifest asks for, so under
//    Wine the first check holds with or without the manifest and the second
//    cannot be made; the manifest's DPI settings themselves are checked on
//    the built file (tests/manifest).
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>

using namespace app_test;

namespace {

// The paths, in lower case, of the modules named `name` (lower case) that
// process `process` has loaded.
std::vector<std::string> LoadedModulePaths(HANDLE process, const std::string& name) {
    std::vector<std::string> paths;
    for (const LoadedModule& module : LoadedModules(process))
        if (module.name == name)
            paths.push_back(module.path);
    return paths;
}

// Whether `path` (lower case) is the comctl32.dll of the common controls'
// version 6 assembly, which Windows keeps in WinSxS in a folder named after
// the assembly: "<machine>_microsoft.windows.common-controls_
// 6595b64144ccf1df_6.<rest of version>_...".
bool IsVersion6CommonControls(const std::string& path) {
    return path.find("\\winsxs\\") != std::string::npos &&
           path.find("_microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::string::npos;
}

// What push button `button` of process `process` answers BCM_GETIDEALSIZE:
// its ideal size when it knows the message, nothing when it does not. The
// size lives in the copy's memory, where the button writes it.
std::optional<SIZE> IdealSize(HANDLE copy, HWND button) {
    // Committed pages start zeroed: a width of 0 asks for the ideal size.
    void* remote =
        VirtualAllocEx(copy, nullptr, sizeof(SIZE), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    std::optional<SIZE> ideal;
    DWORD_PTR answer = FALSE;
    if (remote &&
        SendMessageTimeoutA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, kPatience, &answer) &&
        answer) {
        SIZE size = {};
        if (ReadProcessMemory(copy, remote, &size, sizeof size, nullptr))
            ideal = size;
    }
    if (remote)
        VirtualFreeEx(copy, remote, 0, MEM_RELEASE);
    return ideal;
}

// Function `name` of `module`, cast to its own type; nullptr when the module
// has no such function.
template <typename Function> Function FindFunction(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A copy on a new database in a folder of its own, at its Security dialog.
class StartedCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
        m_copy.emplace(ProgramPath(), "\"" + m_data.Path("keyfolioinfo.dat") + "\"", m_data.Path());
        ASSERT_TRUE(m_copy->Started());
        m_security = WaitForDialog(m_copy->Id(), "Security");
        ASSERT_NE(m_security, nullptr);
    }

    ui_test::TempFolder m_data;
    std::optional<Copy> m_copy;
    HWND m_security = nullptr;
};

// 1
TEST_F(StartedCopy, ControlsAreTheCommonControlsOfVersion6) {
    const std::optional<SIZE> atPrompt = IdealSize(m_copy->Handle(), GetDlgItem(m_security, IDOK));
    ASSERT_TRUE(atPrompt.has_value()) << "the Security dialog's Login button answers";
    EXPECT_GT(atPrompt->cx, 0);
    EXPECT_GT(atPrompt->cy, 0);

    HWND main = LoginWithEmptyPassword(*m_copy);
    ASSERT_NE(main, nullptr);
    const std::optional<SIZE> inMain = IdealSize(m_copy->Handle(), GetDlgItem(main, IDC_NEW));
    ASSERT_TRUE(inMain.has_value()) << "the main window's New button answers";
    EXPECT_GT(inMain->cx, 0);
    EXPECT_GT(inMain->cy, 0);

    // The main window's own common controls (its tooltips) are made by now.
    const std::vector<std::string> loaded = LoadedModulePaths(m_copy->Handle(), "comctl32.dll");
    ASSERT_FALSE(loaded.empty());
    for (const std::string& path : loaded)
        EXPECT_TRUE(IsVersion6CommonControls(path)) << path;
}

// 2
TEST_F(StartedCopy, MainWindowIsPerMonitorDpiAware) {
    HWND main = LoginWithEmptyPassword(*m_copy);
    ASSERT_NE(main, nullptr);

    // DPI_AWARENESS_PER_MONITOR_AWARE of a window, PROCESS_PER_MONITOR_DPI_AWARE
    // of a process.
    constexpr int kPerMonitorAware = 2;

    // The functions of Windows 10 (1607 and later), looked up, since Windows
    // 7 and 8.1 lack them; Windows 8.1 tells only the process's awareness.
    using Context = HANDLE;
    using WindowContextFunction = Context(WINAPI*)(HWND);
    using AwarenessFunction = int(WINAPI*)(Context);
    using EqualFunction = BOOL(WINAPI*)(Context, Context);
    using ValidFunction = BOOL(WINAPI*)(Context);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    const auto windowContext =
        FindFunction<WindowContextFunction>(user32, "GetWindowDpiAwarenessContext");
    const auto awareness =
        FindFunction<AwarenessFunction>(user32, "GetAwarenessFromDpiAwarenessContext");
    const auto equal = FindFunction<EqualFunction>(user32, "AreDpiAwarenessContextsEqual");
    const auto valid = FindFunction<ValidFunction>(user32, "IsValidDpiAwarenessContext");
    if (!windowContext || !awareness || !equal || !valid) {
        using ProcessFunction = HRESULT(WINAPI*)(HANDLE, int*);
        const HMODULE shcore = LoadLibraryA("shcore.dll");
        const auto process =
            shcore ? FindFunction<ProcessFunction>(shcore, "GetProcessDpiAwareness") : nullptr;
        if (!process)
            GTEST_SKIP() << "this Windows knows no per-monitor awareness (before 8.1)";
        int processAwareness = -1;
        EXPECT_EQ(process(m_copy->Handle(), &processAwareness), S_OK);
        EXPECT_EQ(processAwareness, kPerMonitorAware);
        return;
    }

    const Context kPerMonitorV2 = reinterpret_cast<Context>(-4); // ..._CONTEXT_PER_MONITOR_AWARE_V2
    const Context context = windowContext(main);
    EXPECT_EQ(awareness(context), kPerMonitorAware);

    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine 8 reports per-monitor awareness of version 1 for every process";
    if (!valid(kPerMonitorV2))
        GTEST_SKIP() << "this Windows has no per-monitor awareness of version 2 (before 1703)";
    EXPECT_TRUE(equal(context, kPerMonitorV2));
}

} // namespace
