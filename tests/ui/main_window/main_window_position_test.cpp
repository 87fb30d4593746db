// Where the main window opens and the position it keeps in "keyfolio.ini".
// 1. No saved position: the window opens centred in the work area.
// 2. A saved (-1, -1) counts as none: centred.
// 3. A table of saved positions: one that keeps the window within reach
//    (overlapping the work area by a caption's height and a third of its
//    width) is used as read, keeping the window's size, also partly off at
//    each edge, X = -1 with another Y, Y = -1 with another X; one that does
//    not (fully off at each side, just short of the rule, huge values) is
//    centred as for none. The Security dialog opens centred over the window,
//    so within reach whenever the window is centred.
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
#include <optional>
#include <string>
#include <utility>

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
    // The saved position for a window of `size` in work area `area`; a
    // missing key is written as nothing.
    std::function<std::pair<std::optional<int>, std::optional<int>>(RECT area, Size size)> saved;
    bool usedAsRead; // false: centred
};

int CaptionHeight() {
    return GetSystemMetrics(SM_CYCAPTION);
}

using Saved = std::pair<std::optional<int>, std::optional<int>>;

const PlacementCase kPlacementCases[] = {
    {"ordinary",
     [](RECT, Size) {
         return Saved{100, 120};
     },
     true},
    {"screen corner",
     [](RECT a, Size) {
         return Saved{a.left, a.top};
     },
     true},
    {"X -1 with another Y",
     [](RECT, Size) {
         return Saved{-1, 50};
     },
     true},
    {"Y -1 with another X",
     [](RECT, Size) {
         return Saved{60, -1};
     },
     true},
    {"X missing, Y given",
     [](RECT, Size) {
         return Saved{std::nullopt, 70};
     },
     true},
    {"partly off the left edge, a third left",
     [](RECT a, Size s) {
         return Saved{a.left - (s.width - s.width / 3), 100};
     },
     true},
    {"partly off the right edge, a third left",
     [](RECT a, Size s) {
         return Saved{a.right - s.width / 3, 100};
     },
     true},
    {"partly off the top, a caption's height left",
     [](RECT a, Size s) {
         return Saved{100, a.top - (s.height - CaptionHeight())};
     },
     true},
    {"partly off the bottom, a caption's height left",
     [](RECT a, Size) {
         return Saved{100, a.bottom - CaptionHeight()};
     },
     true},
    {"off the left edge, less than a third left",
     [](RECT a, Size s) {
         return Saved{a.left - (s.width - s.width / 3) - 2, 100};
     },
     false},
    {"off the right edge, less than a third left",
     [](RECT a, Size s) {
         return Saved{a.right - s.width / 3 + 2, 100};
     },
     false},
    {"off the top, less than a caption's height left",
     [](RECT a, Size s) {
         return Saved{100, a.top - (s.height - CaptionHeight()) - 2};
     },
     false},
    {"off the bottom, less than a caption's height left",
     [](RECT a, Size) {
         return Saved{100, a.bottom - CaptionHeight() + 2};
     },
     false},
    {"far right and below the screen",
     [](RECT, Size) {
         return Saved{5000, 4000};
     },
     false},
    {"left of and above the screen",
     [](RECT, Size) {
         return Saved{-3000, -2000};
     },
     false},
    {"huge",
     [](RECT, Size) {
         return Saved{2147483000, 2147483000};
     },
     false},
    {"hugely negative",
     [](RECT, Size) {
         return Saved{-2147483000, -2147483000};
     },
     false},
};

TEST_F(MainWindowPosition, SavedPositionWithinReachIsUsedOtherwiseCentred) {
    // The centred window's size is the size every placement must keep.
    HWND reference = Open();
    const Size size = SizeOf(reference);
    const RECT area = WorkArea();

    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        const Saved saved = c.saved(area, size);
        ui_test::ClearProfileSection("Location");
        if (saved.first)
            ui_test::WriteProfile("Location", "X", std::to_string(*saved.first).c_str());
        if (saved.second)
            ui_test::WriteProfile("Location", "Y", std::to_string(*saved.second).c_str());

        RECT security{};
        m_modals.Then([&security](CDialog& dialog) {
            security = WindowRect(dialog.m_hWnd);
            LoginWithEmptyPassword(dialog);
        });
        OtherMainWindow other;
        HWND hwnd = OpenMainWindow(other.dialog, m_modals, m_folder.Path("keyfolioinfo.dat"),
                                   /*login=*/false);
        PumpThroughDialog(other.dialog);
        RECT rect = WindowRect(hwnd);
        if (c.usedAsRead) {
            EXPECT_EQ(rect.left, saved.first.value_or(-1));
            EXPECT_EQ(rect.top, saved.second.value_or(-1));
        } else {
            ExpectCentredInWorkArea(hwnd);
        }
        EXPECT_EQ(SizeOf(hwnd).width, size.width);
        EXPECT_EQ(SizeOf(hwnd).height, size.height);
        // The Security dialog, centred over the window.
        ASSERT_NE(security.right, 0) << "no Security dialog";
        EXPECT_NEAR(security.left + security.right, rect.left + rect.right, 2);
        EXPECT_NEAR(security.top + security.bottom, rect.top + rect.bottom, 2);
        if (!c.usedAsRead) {
            RECT overlap;
            EXPECT_TRUE(IntersectRect(&overlap, &security, &area) && EqualRect(&overlap, &security))
                << "the Security dialog lies within the work area";
        }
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
            CInfoDatabase written(path);
            ASSERT_EQ(written.Open(""), OpenResult::Opened);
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
