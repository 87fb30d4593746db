// Entry of every window-test executable: an application object as start-up
// would leave it (title "Keyfolio", settings file "keyfolio.ini" in the
// user's folders, that is %APPDATA%\Keyfolio of the tree's Wine prefix, which
// every window test and every program the tests start share; the common
// controls not loaded, as the windows that need them load them), then the
// tests.
#include "framework/app.h"

#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv) {
    static CWinApp app;
    app.InitDefaults(GetModuleHandleA(nullptr));
    app.m_strProfileName = kSettingsFileName;
    app.m_strAppName = "Keyfolio";

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
