// The About box names the build's version in full ("Version 1.2.0"), the
// one version number the build gives both programs' resources and
// keyfolio-cli --version (keyfolio_version.h), not a number of its own.
#include "framework/dialog.h"
#include "keyfolio_version.h"
#include "support/ui_test_support.h"
#include "ui/about_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(AboutBox, ShowsTheBuildsVersion) {
    ui_test::ModalDialogs modals;
    std::vector<std::string> texts;
    modals.Then([&](CDialog& about) {
        for (HWND child = GetWindow(about.m_hWnd, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char text[128] = {};
            GetWindowTextA(child, text, sizeof text);
            texts.push_back(text);
        }
        ui_test::Click(about.m_hWnd, IDOK);
    });
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(modals.Unexpected(), 0);
    const std::string expected = std::string("Version ") + KEYFOLIO_VERSION_TEXT;
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
        << "no \"" << expected << "\" among the About box's texts";
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Version", 0) == 0; }),
              1);
}

} // namespace
