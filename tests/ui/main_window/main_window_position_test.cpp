// Where the main window opens and the position it keeps in "keyfolio.ini".
// 1. No saved position: the window opens centred in the work area.
// 2. A saved (-1, -1) counts as none: centred.
// 3. Any other saved position is used as read, keeping the window's size:
//    off the screen, negative, X = -1 with another Y, Y = -1 with another X.
// 4. Exit, Esc, the close box and the system menu's Close all end the window
//    through the same close: the save prompt (108) comes first for unsaved
//    changes; Cancel keeps the window open and writes nothing, No closes it
//    and writes the window's left and top edges. Yes saves first: a save
//    refused for want of a description (109) keeps the window open and
//    writes nothing; a stored entry closes it, even when the file cannot be
//    written (103).
// 5. Closed while minimised or maximised: nothing is written, and the next
//    window opens at the position saved before.
// 6. A position written at close is where the next window opens.
#include "main_window_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace main_window_test;

namespace {

struct Size {
    int width, height;
};

Size SizeOf(HWND window) {
    RECT rect = WindowRect(window);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void ExpectCentredInWorkArea(HWND window) {
    RECT rect = WindowRect(window);
    RECT area = WorkArea();
    // Centring divides by two: the centres agree to a pixel.
    EXPECT_NEAR(rect.left + rect.right, area.left + area.right, 2);
    EXPECT_NEAR(rect.top + rect.bottom, area.top + area.bottom, 2);
}

using MainWindowPosition = MainWindow;

// 1
TEST_F(MainWindowPosition, FirstStartIsCentredInTheWorkArea) {
    HWND hwnd = Open();
    ExpectCentredInWorkArea(hwnd);
    EXPECT_FALSE(ReadSavedPosition().x.has_value()) << "nothing is written at start";
}

// 2
TEST_F(MainWindowPosition, SavedMinusOneMinusOneIsCentred) {
    WriteSavedPosition(-1, -1);
    HWND hwnd = Open();
    ExpectCentredInWorkArea(hwnd);
}

// 3
struct PlacementCase {
    const char* name;
    const char* x; // as written in the settings file; nullptr: key missing
    const char* y;
    int left, top; // where the window's top left corner must be
};

const PlacementCase kPlacementCases[] = {
    {"ordinary", "100", "120", 100, 120},
    {"screen corner", "0", "0", 0, 0},
    {"far right and below the screen", "5000", "4000", 5000, 4000},
    {"left of and above the screen", "-3000", "-2000", -3000, -2000},
    {"X -1 with another Y", "-1", "50", -1, 50},
    {"Y -1 with another X", "60", "-1", 60, -1},
    {"X missing, Y given", nullptr, "70", -1, 70},
};

TEST_F(MainWindowPosition, SavedPositionIsUsedAsRead) {
    // The centred window's size is the size every placement must keep.
    HWND reference = Open();
    Size size = SizeOf(reference);

    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        ui_test::ClearProfileSection("Location");
        if (c.x)
            ui_test::WriteProfile("Location", "X", c.x);
        if (c.y)
            ui_test::WriteProfile("Location", "Y", c.y);

        OtherMainWindow other;
        HWND hwnd = Open(other);
        RECT rect = WindowRect(hwnd);
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        EXPECT_EQ(SizeOf(hwnd).width, size.width);
        EXPECT_EQ(SizeOf(hwnd).height, size.height);
    }
}

// 4
struct CloseWay {
    const char* name;
    std::function<void(CKeyfolioDlg&)> close;
};

const CloseWay kCloseWays[] = {
    {"Exit button", [](CKeyfolioDlg& d) { ui_test::Click(d.m_hWnd, IDCANCEL); }},
    {"Esc key",
     [](CKeyfolioDlg& d) {
         HWND field = GetDlgItem(d.m_hWnd, IDC_HINT);
         SetFocus(field);
         PressKey(d, field, VK_ESCAPE);
     }},
    // The dialog manager posts IDCANCEL for these; the loop then handles it.
    {"close box",
     [](CKeyfolioDlg& d) {
         SendMessageA(d.m_hWnd, WM_CLOSE, 0, 0);
         PumpThroughDialog(d);
     }},
    {"system menu Close",
     [](CKeyfolioDlg& d) {
         SendMessageA(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
         PumpThroughDialog(d);
     }},
};

TEST_F(MainWindowPosition, EveryCloseWritesTheWindowPosition) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        ui_test::ClearProfileSection("Location");
        m_boxes.Clear();
        OtherMainWindow other;
        CKeyfolioDlg& dialog = other.dialog;
        HWND hwnd = Open(other);
        SetWindowPos(hwnd, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

        way.close(dialog);

        EXPECT_TRUE(m_boxes.Ids().empty()) << "no changes, no prompt";
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IDCANCEL);
        EXPECT_FALSE(IsWindow(hwnd));
        SavedPosition saved = ReadSavedPosition();
        EXPECT_EQ(saved.x, 123);
        EXPECT_EQ(saved.y, 77);
    }
}

TEST_F(MainWindowPosition, EveryCloseAsksToSaveChangesFirst) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        ui_test::ClearProfileSection("Location");
        ui_test::MessageBoxes& boxes = m_boxes;
        boxes.Clear();
        OtherMainWindow other;
        CKeyfolioDlg& dialog = other.dialog;
        HWND hwnd = Open(other);
        SetWindowPos(hwnd, nullptr, 210, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ui_test::Type(hwnd, IDC_USER_NAME, "changed");

        boxes.Answer(IDCANCEL);
        way.close(dialog);
        EXPECT_EQ(boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
        EXPECT_FALSE(dialog.HasEnded()) << "Cancel keeps the window open";
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_FALSE(ReadSavedPosition().x.has_value()) << "nothing written after Cancel";
        EXPECT_FALSE(ReadSavedPosition().y.has_value());
        EXPECT_EQ(ui_test::Text(hwnd, IDC_USER_NAME), "changed");

        boxes.Clear();
        boxes.Answer(IDNO);
        way.close(dialog);
        EXPECT_EQ(boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
        EXPECT_TRUE(dialog.HasEnded()) << "No drops the changes and closes";
        SavedPosition saved = ReadSavedPosition();
        EXPECT_EQ(saved.x, 210);
        EXPECT_EQ(saved.y, 140);
    }
}

struct SaveAnswerCase {
    const char* name;
    const char* description; // typed into the description box
    bool missingFolder;      // the database path lies in a folder that does not exist
    std::vector<UINT> boxes;
    bool closes;
};

const SaveAnswerCase kSaveAnswerCases[] = {
    {"Yes without a description", "", false, {IDS_PROMPT_SAVE, IDS_NEED_DESCRIPTION}, false},
    {"Yes with a description", "Bank", false, {IDS_PROMPT_SAVE}, true},
    {"Yes, the file cannot be written", "Bank", true, {IDS_PROMPT_SAVE, IDS_SAVE_FAILED}, true},
};

TEST_F(MainWindowPosition, YesToThePromptSavesBeforeClosing) {
    for (const SaveAnswerCase& c : kSaveAnswerCases) {
        SCOPED_TRACE(c.name);
        ui_test::ClearProfileSection("Location");
        m_boxes.Clear();
        ui_test::TempFolder folder;
        std::string path =
            folder.Path(c.missingFolder ? "missing\\keyfolioinfo.dat" : "keyfolioinfo.dat");
        OtherMainWindow other;
        HWND hwnd = OpenMainWindow(other.dialog, m_modals, path);
        SetWindowPos(hwnd, nullptr, 90, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (*c.description)
            ui_test::Type(hwnd, IDC_DESCRIPTION, c.description);
        ui_test::Type(hwnd, IDC_USER_NAME, "alice");

        m_boxes.Answer(IDYES);
        ui_test::Click(hwnd, IDCANCEL);

        EXPECT_EQ(m_boxes.Ids(), c.boxes);
        EXPECT_EQ(other.dialog.HasEnded(), c.closes);
        SavedPosition saved = ReadSavedPosition();
        if (c.closes) {
            EXPECT_EQ(saved.x, 90);
            EXPECT_EQ(saved.y, 80);
        } else {
            EXPECT_FALSE(saved.x.has_value());
            EXPECT_FALSE(saved.y.has_value());
        }
        if (c.closes && !c.missingFolder) {
            CInfoDatabase written;
            written.m_strPath = path;
            written.SetPassword("", false);
            ASSERT_TRUE(written.Load());
            CInfoEntry* entry = written.FindEntry("Bank");
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->UserName(), "alice");
        }
    }
}

// 5
struct NotWrittenCase {
    const char* name;
    int show;                  // ShowWindow command before closing
    BOOL(WINAPI* state)(HWND); // the state the window must be in
};

const NotWrittenCase kNotWrittenCases[] = {
    {"minimised", SW_MINIMIZE, IsIconic},
    {"maximised", SW_MAXIMIZE, IsZoomed},
};

TEST_F(MainWindowPosition, ClosedMinimisedOrMaximisedWritesNothing) {
    for (const NotWrittenCase& c : kNotWrittenCases) {
        SCOPED_TRACE(c.name);
        WriteSavedPosition(40, 30);
        {
            OtherMainWindow other;
            CKeyfolioDlg& dialog = other.dialog;
            HWND hwnd = Open(other);
            SetWindowPos(hwnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ShowWindow(hwnd, c.show);
            ASSERT_TRUE(c.state(hwnd));

            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); // e.g. from the taskbar
            PumpThroughDialog(dialog);
            EXPECT_TRUE(dialog.HasEnded());
            SavedPosition saved = ReadSavedPosition();
            EXPECT_EQ(saved.x, 40);
            EXPECT_EQ(saved.y, 30);
        }
        // The next start uses the position saved before.
        OtherMainWindow next;
        HWND hwnd = Open(next);
        EXPECT_EQ(WindowRect(hwnd).left, 40);
        EXPECT_EQ(WindowRect(hwnd).top, 30);
    }
}

// 6
TEST_F(MainWindowPosition, NextWindowOpensWhereTheLastOneClosed) {
    HWND hwnd = Open();
    SetWindowPos(hwnd, nullptr, 17, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ui_test::Click(hwnd, IDCANCEL);
    ASSERT_TRUE(Closed());

    OtherMainWindow next;
    HWND again = Open(next);
    EXPECT_EQ(WindowRect(again).left, 17);
    EXPECT_EQ(WindowRect(again).top, 260);
}

} // namespace
