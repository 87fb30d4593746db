// The system libraries that the built program loads, seen from outside in a
// started copy. The prompt for the master password is the first window the
// user sees; what it does not need is loaded later.
// 1. While the Security dialog asks, CNG (bcrypt.dll) is not loaded yet;
//    the prompt's own controls are version 6 of the common controls, which
//    the manifest asks for, so comctl32.dll is there already.
// 2. Once the login is done the main window has its tooltip control, owned
//    by it.
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <set>

using namespace app_test;

namespace {

// The names of the modules that process `process` has loaded, in lower case.
std::set<std::string> LoadedModuleNames(HANDLE process) {
    std::set<std::string> names;
    for (const LoadedModule& module : LoadedModules(process))
        names.insert(module.name);
    return names;
}

struct TooltipSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchTooltip(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<TooltipSearch*>(parameter);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, "tooltips_class32") != 0 ||
        GetWindow(window, GW_OWNER) != search->owner)
        return TRUE;
    search->found = window;
    return FALSE;
}

TEST(ProgramLibraries, ThePromptComesUpWithoutCngAndTheLoginMakesTheTooltips) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    Copy copy(ProgramPath(), "\"" + data.Path("keyfolioinfo.dat") + "\"", data.Path());
    ASSERT_TRUE(copy.Started());

    // 1
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    const std::set<std::string> atPrompt = LoadedModuleNames(copy.Handle());
    ASSERT_TRUE(atPrompt.count("user32.dll")) << "the copy's modules can be listed";
    EXPECT_FALSE(atPrompt.count("bcrypt.dll"));

    // 2
    HWND main = LoginWithEmptyPassword(copy);
    ASSERT_NE(main, nullptr);
    // The main window may show before its login handler has made the
    // tooltips: wait for them (at most 10 s), then look.
    TooltipSearch search{main, nullptr};
    for (int attempt = 0; attempt < 200 && search.found == nullptr; ++attempt) {
        EnumWindows(&MatchTooltip, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr)
            Sleep(50);
    }
    ASSERT_NE(search.found, nullptr);
    EXPECT_TRUE(LoadedModuleNames(copy.Handle()).count("comctl32.dll"));
    EXPECT_EQ(SendMessageA(search.found, TTM_GETTOOLCOUNT, 0, 0), 2);
}

} // namespace
