// The built program with the guide the build put beside it.
// 1. The guide lies beside the built program.
// 2. Help in the running program's main window brings up a help window of
//    the program's own (class "HH Parent", caption "Keyfolio Help") and no
//    message; Exit then ends the program normally, exit code 0, the help
//    closed on the way out.
#include "help_test_support.h"

#include "app/app_test_support.h"

using namespace help_test;

namespace {

std::string GuideBesideProgram() {
    const std::string program = BuiltProgramPath();
    return program.substr(0, program.find_last_of('\\')) + "\\keyfolio.chm";
}

// 1
TEST(BuiltProgram, HasTheGuideBesideIt) {
    ASSERT_TRUE(Exists(BuiltProgramPath())) << BuiltProgramPath();
    EXPECT_TRUE(Exists(GuideBesideProgram())) << GuideBesideProgram();
}

// 2
TEST(BuiltProgram, HelpOpensAndTheProgramEndsCleanly) {
    // Without the guide the program would start the old help engine for real.
    ASSERT_TRUE(Exists(GuideBesideProgram())) << GuideBesideProgram();
    ui_test::TempFolder data;
    app_test::Copy copy(BuiltProgramPath(), "\"" + data.Path("keyfolioinfo.dat") + "\"",
                        data.Path());
    ASSERT_TRUE(copy.Started()) << BuiltProgramPath();
    HWND mainWindow = app_test::LoginWithEmptyPassword(copy);
    ASSERT_NE(mainWindow, nullptr);

    app_test::PressButton(mainWindow, IDC_HELP_BUTTON);

    std::vector<HWND> windows;
    EXPECT_TRUE(app_test::WaitUntil([&] { return !(windows = HelpWindows(copy.Id())).empty(); }))
        << "no help window of class \"HH Parent\"";
    for (HWND window : windows)
        EXPECT_EQ(Caption(window), "Keyfolio Help");
    EXPECT_EQ(app_test::FindDialog(copy.Id(), "Keyfolio",
                                   [](HWND box) { return !GetDlgItem(box, IDC_DESCRIPTION); }),
              nullptr)
        << "a message box";

    app_test::PressButton(mainWindow, IDCANCEL);
    EXPECT_EQ(copy.WaitForEnd(), 0u);
}

} // namespace
