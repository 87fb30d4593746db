// The main window with odd values in the "Location" section.
// 1. Every odd value in X (with Y 40), in Y (with X 30) and in both: the
//    window opens (the Security dialog comes up and is answered), and its
//    top left corner is where the platform reads X and Y, used as read when
//    that keeps the window within reach (overlapping the work area by a
//    caption's height and a third of its width); when both read as -1, or
//    the position is out of reach, it is centred in the work area. The
//    platform itself keeps windows within its coordinate range (Wine stops
//    at 32767): the window ends exactly where a plain window of the same size
//    asked to go to the same place ends.
// 2. Exit then writes the window's left and top edges as decimal numbers,
//    which read back as where the window was.
#include "settings_test_support.h"

#include "framework/app.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/keyfolio_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace settings_test;

// Where the platform puts a plain pop-up window of `size` asked to go to
// (x, y) the way the main window asks.
POINT PlatformPlaces(int x, int y, SIZE size) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, size.cx, size.cy, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    RECT rect{};
    GetWindowRect(window, &rect);
    DestroyWindow(window);
    return {rect.left, rect.top};
}

// Whether a window of `rect`'s size at (x, y) overlaps the work area by at
// least a caption's height and a third of its width.
bool WithinReach(int x, int y, const RECT& rect) {
    const long long width = rect.right - rect.left, height = rect.bottom - rect.top;
    const RECT area = WorkArea();
    const long long overlapX =
        std::min<long long>(x + width, area.right) - std::max<long long>(x, area.left);
    const long long overlapY =
        std::min<long long>(y + height, area.bottom) - std::max<long long>(y, area.top);
    return overlapX >= width / 3 && overlapY >= GetSystemMetrics(SM_CYCAPTION);
}

bool WithinSixteenBits(int value) {
    return value >= -32768 && value <= 32767;
}

struct Row {
    std::string name;
    std::string x, y; // as they stand in the file
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const OddValue& value : OddValues()) {
        rows.push_back({std::string("X ") + value.name, value.text, "40"});
        rows.push_back({std::string("Y ") + value.name, "30", value.text});
        rows.push_back({std::string("X and Y ") + value.name, value.text, value.text});
    }
    return rows;
}

class LocationSettings : public ::testing::Test {
  protected:
    void TearDown() override { AfxGetApp()->m_pMainWnd = nullptr; }

    // Opens `dialog` as start-up runs it, on a path with no file yet, and
    // lets the master-password request run, answered with OK.
    HWND Open(CKeyfolioDlg& dialog) {
        dialog.m_strDataFile = m_folder.Path("keyfolioinfo.dat");
        AfxGetApp()->m_pMainWnd = &dialog;
        m_modals.Then([](CDialog& security) { ui_test::Click(security.m_hWnd, IDOK); });
        EXPECT_TRUE(dialog.Create());
        ui_test::PumpMessages();
        return dialog.m_hWnd;
    }

    PreparedProfile m_profile;
    ui_test::TempFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_modals;
};

// 1, 2
TEST_F(LocationSettings, WindowOpensWhereThePlatformReadsItsPosition) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name + ": X='" + row.x + "' Y='" + row.y + "'");
        ASSERT_TRUE(m_profile.Write("Location", {{"X", row.x}, {"Y", row.y}}));
        const int x = PlatformReads("Location", "X", -1);
        const int y = PlatformReads("Location", "Y", -1);

        const size_t opened = m_modals.Opened().size();
        CKeyfolioDlg dialog;
        HWND hwnd = Open(dialog);
        ASSERT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(IsWindowVisible(hwnd));
        ASSERT_EQ(m_modals.Opened().size(), opened + 1);
        EXPECT_EQ(m_modals.Opened().back(), static_cast<UINT>(IDD_SECURITY));
        EXPECT_EQ(m_modals.Unexpected(), 0);
        EXPECT_TRUE(m_boxes.Ids().empty());

        const RECT rect = WindowRect(hwnd);
        if ((x == -1 && y == -1) || !WithinReach(x, y, rect)) {
            const RECT area = WorkArea();
            EXPECT_NEAR(rect.left + rect.right, area.left + area.right, 2) << "centred";
            EXPECT_NEAR(rect.top + rect.bottom, area.top + area.bottom, 2) << "centred";
        } else {
            const POINT placed =
                PlatformPlaces(x, y, SIZE{rect.right - rect.left, rect.bottom - rect.top});
            EXPECT_EQ(rect.left, placed.x) << "X read as " << x;
            EXPECT_EQ(rect.top, placed.y) << "Y read as " << y;
            if (WithinSixteenBits(x) && WithinSixteenBits(y)) {
                EXPECT_EQ(rect.left, x);
                EXPECT_EQ(rect.top, y);
            }
        }

        ui_test::Click(hwnd, IDCANCEL);
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(ui_test::ReadProfile("Location", "X"), std::to_string(rect.left));
        EXPECT_EQ(ui_test::ReadProfile("Location", "Y"), std::to_string(rect.top));
        AfxGetApp()->m_pMainWnd = nullptr;
    }
}

} // namespace
