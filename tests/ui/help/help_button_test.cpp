// The Help buttons of the main window, the generator, Security, Change
// Password, the Classic Protection notice and Find, pressed with a click and
// with Alt+H.
// 1. With the guide keyfolio.chm beside the executable, each button makes one
//    HTML Help call: HH_HELP_CONTEXT, the guide beside the executable, the
//    window's context (100, 101, 102, 103, 108, 109, as the guide's map has them),
//    owned by the main window. WinHelp is not asked, no message shows, the
//    window stays open.
// 2. When HTML Help brings up no window: "Failed to launch help." with the
//    warning icon, an OK button and the caption "Keyfolio"; WinHelp is not
//    tried in its place; the window stays open.
// 3. With nothing beside the executable under the guide's name, or a folder
//    of that name: the ".HLP" help file at the window's context through
//    WinHelp, as before the guide existed, and HTML Help is not asked; when
//    WinHelp cannot start, "Failed to launch help.".
#include "help_test_support.h"

#include <htmlhelp.h>

using namespace help_test;

namespace {

// Every window with every way of pressing its Help button.
template <typename Body> void ForEveryButton(Body body) {
    for (const WindowKind& kind : Windows()) {
        for (const Press& press : Presses()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + press.name);
            body(kind, press);
        }
    }
}

// 1
TEST(HelpWithTheGuide, OpensTheWindowsPageInHtmlHelp) {
    GuideBeside guide(GuideBeside::TheBuiltGuide);
    ForEveryButton([](const WindowKind& kind, const Press& press) {
        ui_test::MessageBoxes boxes;
        HtmlHelpCalls html;
        WinHelpCalls winHelp;
        OpenWindow open;
        Open(kind, open);

        press.press(kind, open, [&] { return !html.calls.empty(); });

        ASSERT_EQ(html.calls.size(), 1u);
        const test_services::HtmlHelpCall& call = html.calls[0];
        EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
        EXPECT_EQ(call.data, kind.context);
        EXPECT_EQ(call.file, GuidePath());
        HWND mainWindow = AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd->m_hWnd : nullptr;
        EXPECT_EQ(call.owner, mainWindow);
        if (kind.mainWindow) {
            EXPECT_EQ(call.owner, open.Hwnd());
        }
        EXPECT_TRUE(winHelp.contexts.empty());
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_FALSE(open.dialog->HasEnded());
        EXPECT_TRUE(IsWindow(open.Hwnd()));
        AfxGetApp()->CloseHelp();
    });
}

// 2
TEST(HelpWithTheGuide, NoHelpWindowIsReported) {
    GuideBeside guide(GuideBeside::TheBuiltGuide);
    ForEveryButton([](const WindowKind& kind, const Press& press) {
        ui_test::MessageBoxes boxes;
        HtmlHelpCalls html(/*windowComesUp=*/false);
        WinHelpCalls winHelp;
        OpenWindow open;
        Open(kind, open);

        press.press(kind, open, [&] { return !html.calls.empty(); });

        ASSERT_EQ(html.calls.size(), 1u);
        EXPECT_EQ(html.calls[0].data, kind.context);
        ASSERT_EQ(boxes.Calls().size(), 1u);
        const test_services::MessageBoxCall& box = boxes.Calls()[0];
        EXPECT_EQ(box.text, "Failed to launch help.");
        EXPECT_EQ(box.caption, "Keyfolio");
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_TRUE(winHelp.contexts.empty()) << "the old help file is no stand-in";
        EXPECT_FALSE(open.dialog->HasEnded());
        AfxGetApp()->CloseHelp();
    });
}

// 3
struct NoGuideCase {
    const char* name;
    GuideBeside::Kind beside;
    bool winHelpStarts;
    bool message; // "Failed to launch help."
};

const NoGuideCase kNoGuideCases[] = {
    {"nothing beside, WinHelp starts", GuideBeside::Nothing, true, false},
    {"nothing beside, WinHelp cannot start", GuideBeside::Nothing, false, true},
    {"a folder of the guide's name, WinHelp starts", GuideBeside::AFolder, true, false},
    {"a folder of the guide's name, WinHelp cannot start", GuideBeside::AFolder, false, true},
};

TEST(HelpWithoutTheGuide, OpensTheOldHelpFileThroughWinHelp) {
    for (const NoGuideCase& row : kNoGuideCases) {
        SCOPED_TRACE(row.name);
        GuideBeside beside(row.beside);
        ForEveryButton([&](const WindowKind& kind, const Press& press) {
            ui_test::MessageBoxes boxes;
            HtmlHelpCalls html;
            WinHelpCalls winHelp(row.winHelpStarts);
            OpenWindow open;
            Open(kind, open);

            press.press(kind, open, [&] { return !winHelp.contexts.empty(); });

            EXPECT_EQ(winHelp.contexts, std::vector<DWORD>{kind.context});
            EXPECT_EQ(winHelp.files, std::vector<std::string>{AfxGetApp()->m_strHelpFilePath});
            EXPECT_TRUE(html.calls.empty());
            if (row.message) {
                ASSERT_EQ(boxes.Calls().size(), 1u);
                EXPECT_EQ(boxes.Calls()[0].text, "Failed to launch help.");
                EXPECT_EQ(boxes.Calls()[0].type & MB_ICONMASK,
                          static_cast<UINT>(MB_ICONEXCLAMATION));
            } else {
                EXPECT_TRUE(boxes.Calls().empty());
            }
            EXPECT_FALSE(open.dialog->HasEnded());
            AfxGetApp()->CloseHelp();
            EXPECT_TRUE(html.calls.empty()) << "nothing to close";
        });
    }
}

} // namespace
