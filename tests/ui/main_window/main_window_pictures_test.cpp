// The main window's pictures and the tooltips of its two picture buttons.
// 1. Each of the five pictures shows its own bitmap with every magenta pixel
//    in the button-face colour of the moment and every other pixel as drawn:
//    the corner (background) is the button-face colour, no magenta is left.
// 2. The tooltip control, owned by the window, knows exactly the two picture
//    buttons, each by its own window and without subclassing it, with the
//    texts "Generate Random Password" and "Launch URL".
// 3. Every message the window's loop handles reaches the tooltip control
//    first (TTM_RELAYEVENT), the mouse moving over a button included.
#include "main_window_test_support.h"

#include <gtest/gtest.h>

using namespace main_window_test;

namespace {

using MainWindowPictures = MainWindow;

const COLORREF kMagenta = RGB(255, 0, 255);

// 1
struct PictureCase {
    const char* name;
    int control;
    UINT getImage; // STM_GETIMAGE for pictures, BM_GETIMAGE for buttons
    int bitmap;
    int width, height;
};

const PictureCase kPictureCases[] = {
    {"description card, 1001", IDC_PIC_DESCRIPTION, STM_GETIMAGE, IDB_INDEX_CARD, 29, 24},
    {"padlock, 1007", IDC_PIC_CREDENTIALS, STM_GETIMAGE, IDB_PADLOCK, 23, 32},
    {"notepad, 1008", IDC_PIC_COMMENTS, STM_GETIMAGE, IDB_NOTEPAD, 34, 33},
    {"rocket on Launch, 1009", IDC_LAUNCH, BM_GETIMAGE, IDB_ROCKET, 25, 26},
    {"lightning on Generate Password, 1012", IDC_GENERATE_PASSWORD, BM_GETIMAGE, IDB_LIGHTNING, 25,
     26},
};

TEST_F(MainWindowPictures, BackgroundsShowTheButtonFaceColour) {
    HWND hwnd = Open();
    const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    ASSERT_NE(face, kMagenta);

    for (const PictureCase& c : kPictureCases) {
        SCOPED_TRACE(c.name);
        auto shown = reinterpret_cast<HBITMAP>(
            SendDlgItemMessageA(hwnd, c.control, c.getImage, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        Pixels pixels = ReadPixels(shown);
        ASSERT_EQ(pixels.width, c.width);
        ASSERT_EQ(pixels.height, c.height);

        auto drawn =
            static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.bitmap),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(drawn, nullptr);
        Pixels original = ReadPixels(drawn);
        DeleteObject(drawn);
        ASSERT_EQ(original.colours.size(), pixels.colours.size());

        EXPECT_EQ(original.At(0, 0), kMagenta) << "the bitmap's background is magenta";
        EXPECT_EQ(pixels.At(0, 0), face);
        int mismatches = 0, magenta = 0;
        for (size_t i = 0; i < pixels.colours.size(); ++i) {
            COLORREF expected = original.colours[i] == kMagenta ? face : original.colours[i];
            if (pixels.colours[i] != expected)
                ++mismatches;
            if (pixels.colours[i] == kMagenta)
                ++magenta;
        }
        EXPECT_EQ(mismatches, 0) << "pixels differing from the bitmap with magenta mapped";
        EXPECT_EQ(magenta, 0) << "magenta pixels left";
    }
}

// 2
struct ToolCase {
    const char* name;
    int button;
    const char* text;
};

const ToolCase kToolCases[] = {
    {"Generate Password", IDC_GENERATE_PASSWORD, "Generate Random Password"},
    {"Launch", IDC_LAUNCH, "Launch URL"},
};

TEST_F(MainWindowPictures, TooltipsNameBothPictureButtons) {
    HWND hwnd = Open();
    HWND tip = m_dialog.m_toolTip.m_hWnd;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(GetWindow(tip, GW_OWNER), hwnd);
    ASSERT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    for (size_t i = 0; i < std::size(kToolCases); ++i) {
        const ToolCase& c = kToolCases[i];
        SCOPED_TRACE(c.name);
        HWND button = GetDlgItem(hwnd, c.button);

        // In the order they were added.
        char enumText[128] = {};
        TTTOOLINFOA listed = {};
        listed.cbSize = TTTOOLINFOA_V2_SIZE;
        listed.lpszText = enumText;
        ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&listed)));
        EXPECT_EQ(listed.hwnd, hwnd);
        EXPECT_EQ(listed.uId, reinterpret_cast<UINT_PTR>(button));
        EXPECT_TRUE(listed.uFlags & TTF_IDISHWND);
        EXPECT_FALSE(listed.uFlags & TTF_SUBCLASS) << "the button is not subclassed";
        EXPECT_STREQ(enumText, c.text);

        // Asked for by the button.
        char text[128] = {};
        TTTOOLINFOA asked = {};
        asked.cbSize = TTTOOLINFOA_V2_SIZE;
        asked.hwnd = hwnd;
        asked.uId = reinterpret_cast<UINT_PTR>(button);
        asked.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&asked));
        EXPECT_STREQ(text, c.text);
    }
}

// 3
// Records what reaches the tooltip control through TTM_RELAYEVENT.
struct RelayRecorder {
    static inline WNDPROC previous = nullptr;
    static inline std::vector<MSG> relayed;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == TTM_RELAYEVENT && lParam)
            relayed.push_back(*reinterpret_cast<const MSG*>(lParam));
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
};

TEST_F(MainWindowPictures, TheLoopRelaysMessagesToTheTooltips) {
    HWND hwnd = Open();
    HWND tip = m_dialog.m_toolTip.m_hWnd;
    ASSERT_NE(tip, nullptr);
    RelayRecorder::relayed.clear();
    RelayRecorder::previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayRecorder::Proc)));

    for (const ToolCase& c : kToolCases) {
        SCOPED_TRACE(c.name);
        RelayRecorder::relayed.clear();
        HWND button = GetDlgItem(hwnd, c.button);
        PostMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        PumpThroughDialog(m_dialog);
        bool seen = false;
        for (const MSG& m : RelayRecorder::relayed)
            seen = seen ||
                   (m.hwnd == button && m.message == WM_MOUSEMOVE && m.lParam == MAKELPARAM(5, 5));
        EXPECT_TRUE(seen) << "the mouse move over the button reached the tooltip control";
    }

    // Not only the mouse: every message the loop takes is relayed.
    RelayRecorder::relayed.clear();
    PostMessageA(hwnd, WM_NULL, 0, 0);
    PumpThroughDialog(m_dialog);
    bool seen = false;
    for (const MSG& m : RelayRecorder::relayed)
        seen = seen || (m.hwnd == hwnd && m.message == WM_NULL);
    EXPECT_TRUE(seen);

    SetWindowLongPtrA(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelayRecorder::previous));
}

} // namespace
