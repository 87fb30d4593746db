// Every window of the program at the display scale of the test's Wine prefix
// (KEYFOLIO_TEST_DPI names it: 96, 120, 144 or 192; 96 when it is not set),
// and after moves to monitors of the other scales (WM_DPICHANGED, as Windows
// sends it to a program aware of each monitor's scale).
// 1. The prefix has that scale, and each dialog starts with its controls
//    where its template puts them at that scale, as LayOutDialogTemplate
//    computes it: the layout a move goes to is the one the dialog would have
//    started with there.
// 2. At the start and after each move: no two controls overlap (a frame or a
//    group box holds controls whole; an up-down control sits on its buddy's
//    edge), each lies inside the client area, and each text fits its
//    control as measured with the control's own font.
// 3. The pictures are the ones drawn for the nearest scale (or one size
//    smaller where that one would not fit), the icon is drawn for the
//    nearest, and a picture button shows its picture as much as at 100%.
// 4. The size a move takes is the one WM_GETDPISCALEDSIZE answered, at the
//    place suggested; a move back to the starting scale gives back exactly
//    the starting layout.
#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/dpi.h"
#include "keeper/keeper_session.h"
#include "database/strong_file.h"
#include "resource.h"
#include "support/pixels.h"
#include "support/ui_test_support.h"
#include "ui/about_dlg.h"
#include "ui/change_password_dlg.h"
#include "ui/classic_notice_dlg.h"
#include "ui/conflicts_dlg.h"
#include "ui/copy_password_dlg.h"
#include "ui/file_protection_dlg.h"
#include "ui/find_dlg.h"
#include "ui/import_dlg.h"
#include "ui/import_progress_dlg.h"
#include "ui/import_summary_dlg.h"
#include "ui/key_wait_dlg.h"
#include "ui/window_key_derivation.h"
#include "ui/keyfolio_dlg.h"
#include "ui/passgen_dlg.h"
#include "ui/security_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

UINT PrefixDpi() {
    const char* value = std::getenv("KEYFOLIO_TEST_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 96;
}

const UINT kScales[] = {96, 120, 144, 192};

KeeperSession& NoFileSession() {
    static KeeperSession session;
    return session;
}

// A session on a path where there is no file (nor its folder): the Security
// dialog asks for a new file's password there.
KeeperSession& NewFileSession() {
    static KeeperSession session("C:\\keyfolio-no-such-folder\\keyfolioinfo.dat");
    return session;
}

// A session open on a strong file of its own whose key comes from `kdf` at
// the cost new keys get, so that File Protection names it: its longest line
// is a PBKDF2 key's.
std::unique_ptr<KeeperSession> StrongFileSession(const std::string& path, StrongKdf kdf) {
    const ScopedNewStrongKdf derivation(kdf);
    auto session = std::make_unique<KeeperSession>(path);
    EXPECT_EQ(session->Open("pw"), OpenOutcome::NewFile);
    EXPECT_TRUE(session->Add({"Bank", "alice", "pw", "", "", ""}).Saved());
    return session;
}

KeeperSession& Argon2idSession() {
    static const ui_test::TempFolder folder;
    static const std::unique_ptr<KeeperSession> session =
        StrongFileSession(folder.Path("argon2id.dat"), StrongKdf::Argon2id);
    return *session;
}

KeeperSession& Pbkdf2Session() {
    static const ui_test::TempFolder folder;
    static const std::unique_ptr<KeeperSession> session =
        StrongFileSession(folder.Path("pbkdf2.dat"), StrongKdf::Pbkdf2Sha256);
    return *session;
}

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
};

const WindowCase kWindows[] = {
    {"main window", [] { return std::make_unique<CKeyfolioDlg>(); }},
    {"About", [] { return std::make_unique<CAboutDlg>(); }},
    {"generator", [] { return std::make_unique<CPassgenDlg>(); }},
    {"Security", [] { return std::make_unique<CSecurityDlg>(); }},
    {"Security, no file yet",
     [] {
         auto dialog = std::make_unique<CSecurityDlg>();
         dialog->m_pSession = &NewFileSession();
         return dialog;
     }},
    {"Change Password", [] { return std::make_unique<CChangePasswordDlg>(); }},
    {"File Protection", [] { return std::make_unique<CFileProtectionDlg>(NoFileSession()); }},
    {"File Protection, an Argon2id key",
     [] { return std::make_unique<CFileProtectionDlg>(Argon2idSession()); }},
    {"File Protection, a PBKDF2 key",
     [] { return std::make_unique<CFileProtectionDlg>(Pbkdf2Session()); }},
    {"Import",
     [] {
         return std::make_unique<CImportDlg>(
             nullptr, "C:\\users\\alice\\Documents\\passwords.csv",
             "A web browser's export (name, url, username, password, note): 3 rows", "");
     }},
    {"Import Summary",
     [] { return std::make_unique<CImportSummaryDlg>(nullptr, "3 entries were imported."); }},
    {"Importing", [] { return std::make_unique<CImportProgressDlg>(nullptr); }},
    {"Conflict Copies",
     [] {
         return std::make_unique<CConflictsDlg>(
             nullptr,
             std::vector<std::string>{"keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat"});
     }},
    {"Conflict Copy Password",
     [] {
         return std::make_unique<CCopyPasswordDlg>(nullptr, "keyfolioinfo (conflicted copy).dat");
     }},
    {"Classic Protection",
     [] {
         return std::make_unique<CClassicNoticeDlg>(
             nullptr, "C:\\users\\alice\\Documents\\Keyfolio\\keyfolioinfo.dat");
     }},
    {"Find", [] { return std::make_unique<CFindDlg>(nullptr, NoFileSession().Database()); }},
    {"waiting for a key",
     [] {
         // A derivation that never ends: the window stays until it is closed.
         return std::make_unique<CKeyWaitDlg>(nullptr, std::make_shared<KeyDerivationJob>(), true);
     }},
};

struct Control {
    HWND hwnd;
    std::wstring className;
    DWORD style;
    RECT rect; // in the dialog's client area
};

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

bool IsClass(const Control& c, const wchar_t* name) {
    return lstrcmpiW(c.className.c_str(), name) == 0;
}

std::vector<Control> Controls(HWND dialog) {
    std::vector<Control> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control c{
            child, ClassOf(child), static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)), {}};
        GetWindowRect(child, &c.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
        controls.push_back(c);
    }
    return controls;
}

bool IsFrame(const Control& c) {
    if (IsClass(c, L"Button"))
        return (c.style & BS_TYPEMASK) == BS_GROUPBOX;
    if (!IsClass(c, L"Static"))
        return false;
    switch (c.style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
        return true;
    default:
        return false;
    }
}

bool IsPicture(const Control& c) {
    const DWORD type = c.style & SS_TYPEMASK;
    return IsClass(c, L"Static") && (type == SS_BITMAP || type == SS_ICON);
}

bool IsUpDown(const Control& c) {
    return IsClass(c, UPDOWN_CLASSW);
}

HWND BuddyOf(const Control& c) {
    return IsUpDown(c) ? reinterpret_cast<HWND>(SendMessageW(c.hwnd, UDM_GETBUDDY, 0, 0)) : nullptr;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const Control& c) {
    wchar_t text[128] = {};
    GetWindowTextW(c.hwnd, text, 128);
    std::string out(c.className.begin(), c.className.end());
    out += " \"";
    for (const wchar_t* p = text; *p; ++p)
        out += *p < 128 ? static_cast<char>(*p) : '?';
    out += "\" id " + std::to_string(GetDlgCtrlID(c.hwnd)) + " at " + std::to_string(c.rect.left) +
           "," + std::to_string(c.rect.top) + " " + std::to_string(c.rect.right - c.rect.left) +
           "x" + std::to_string(c.rect.bottom - c.rect.top);
    return out;
}

// 2: overlaps and the client area.
void ExpectNoOverlap(HWND dialog, const std::vector<Control>& controls) {
    RECT client;
    GetClientRect(dialog, &client);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        // A hidden control (a form of the dialog not shown) takes no room.
        if (!(a.style & WS_VISIBLE))
            continue;
        EXPECT_TRUE(Contains(client, a.rect)) << Describe(a) << " reaches out of the window";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            if (!(b.style & WS_VISIBLE))
                continue;
            // The dialog manager rounds each place and size apart, so that
            // neighbours a whole number of dialog units apart can share a
            // row or column of pixels.
            RECT both;
            if (!IntersectRect(&both, &a.rect, &b.rect) || both.right - both.left <= 1 ||
                both.bottom - both.top <= 1)
                continue;
            if ((IsFrame(a) && Contains(a.rect, b.rect)) ||
                (IsFrame(b) && Contains(b.rect, a.rect)))
                continue;
            if (BuddyOf(a) == b.hwnd || BuddyOf(b) == a.hwnd)
                continue;
            ADD_FAILURE() << Describe(a) << " overlaps " << Describe(b);
        }
    }
}

// 2: texts, measured with each control's own font.
struct Measured {
    SIZE size;
    TEXTMETRICW metrics;
};

Measured Measure(const Control& c, UINT format, int width) {
    wchar_t text[512] = {};
    GetWindowTextW(c.hwnd, text, 512);
    HDC dc = GetDC(nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    Measured m{};
    GetTextMetricsW(dc, &m.metrics);
    RECT calc{0, 0, width, 0};
    if (text[0])
        DrawTextW(dc, text, -1, &calc, format | DT_CALCRECT);
    m.size = {calc.right, calc.bottom};
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return m;
}

void ExpectTextsFit(const std::vector<Control>& controls, UINT dpi) {
    auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    for (const Control& c : controls) {
        const int width = c.rect.right - c.rect.left, height = c.rect.bottom - c.rect.top;
        if (IsClass(c, L"Static") && !IsPicture(c) && !IsFrame(c) && !(c.style & SS_PATHELLIPSIS)) {
            const UINT format =
                DT_WORDBREAK | DT_EXPANDTABS | ((c.style & SS_NOPREFIX) ? DT_NOPREFIX : 0u);
            const Measured m = Measure(c, format, width);
            EXPECT_LE(m.size.cx, width) << Describe(c) << ": a word is wider than the label";
            EXPECT_LE(m.size.cy, height)
                << Describe(c) << ": the text needs " << m.size.cy << " pixels of height";
        } else if (IsClass(c, L"Button")) {
            const DWORD type = c.style & BS_TYPEMASK;
            const Measured m = Measure(c, DT_SINGLELINE, 0);
            int room = width - 2 * scaled(3);
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON ||
                type == BS_RADIOBUTTON)
                room = width - scaled(13) - scaled(4); // the box and the gap beside it
            else if (type == BS_GROUPBOX)
                room = width - 2 * scaled(8);
            if (c.style & (BS_BITMAP | BS_ICON))
                continue;
            EXPECT_LE(m.size.cx, room)
                << Describe(c) << ": the text needs " << m.size.cx << " pixels of width";
            EXPECT_LE(m.metrics.tmHeight, height) << Describe(c);
        } else if (IsClass(c, L"Edit") && !(c.style & ES_MULTILINE)) {
            const Measured m = Measure(c, DT_SINGLELINE, 0);
            EXPECT_LE(m.metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE), height)
                << Describe(c) << ": a line of the field's font does not fit";
        }
    }
}

// 1 and 4: the controls against the template's layout at `dpi`.
void ExpectTemplateLayout(const CDialog& dialog, UINT dpi) {
    DialogTemplateLayout layout;
    ASSERT_TRUE(
        LayOutDialogTemplate(GetModuleHandleA(nullptr), dialog.LayoutTemplateId(), dpi, layout));
    const std::vector<Control> controls = Controls(dialog.m_hWnd);
    ASSERT_EQ(controls.size(), layout.items.size());
    std::vector<HWND> buddies;
    for (const Control& c : controls)
        if (HWND buddy = BuddyOf(c))
            buddies.push_back(buddy);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const RECT& want = layout.items[i];
        SCOPED_TRACE(Describe(c));
        if (IsUpDown(c) || std::find(buddies.begin(), buddies.end(), c.hwnd) != buddies.end()) {
            EXPECT_EQ(c.rect.top, want.top); // the up-down control sets the widths
            continue;
        }
        EXPECT_EQ(c.rect.left, want.left);
        EXPECT_EQ(c.rect.top, want.top);
        if (IsPicture(c))
            continue; // sized by its picture
        EXPECT_EQ(c.rect.right, want.right);
        if (!IsClass(c, L"ComboBox")) { // a combo box's height is its font's
            EXPECT_EQ(c.rect.bottom, want.bottom);
        }
    }
    RECT client;
    GetClientRect(dialog.m_hWnd, &client);
    EXPECT_EQ(client.right, layout.client.cx);
    EXPECT_EQ(client.bottom, layout.client.cy);
}

// 3: the pictures.
struct PictureCase {
    int control;
    UINT getImage; // STM_GETIMAGE or BM_GETIMAGE
    ArtIds art;
};

const PictureCase kMainPictures[] = {
    {IDC_PIC_DESCRIPTION, STM_GETIMAGE, {IDB_INDEX_CARD, IDB_INDEX_CARD_150, IDB_INDEX_CARD_200}},
    {IDC_PIC_CREDENTIALS, STM_GETIMAGE, {IDB_PADLOCK, IDB_PADLOCK_150, IDB_PADLOCK_200}},
    {IDC_PIC_COMMENTS, STM_GETIMAGE, {IDB_NOTEPAD, IDB_NOTEPAD_150, IDB_NOTEPAD_200}},
    {IDC_LAUNCH, BM_GETIMAGE, {IDB_ROCKET, IDB_ROCKET_150, IDB_ROCKET_200}},
    {IDC_GENERATE_PASSWORD, BM_GETIMAGE, {IDB_LIGHTNING, IDB_LIGHTNING_150, IDB_LIGHTNING_200}},
};

Pixels ResourcePixels(UINT id) {
    auto bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    Pixels pixels = ReadPixels(bitmap);
    if (bitmap)
        DeleteObject(bitmap);
    return pixels;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

SIZE IconSize(HICON icon) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return {0, 0};
    const SIZE size = BitmapSize(info.hbmColor ? info.hbmColor : info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return size;
}

// The share of the picture's drawn (not background) pixels that the button,
// painted, shows as drawn.
double ShownShare(HWND button, const Pixels& picture) {
    RECT client;
    GetClientRect(button, &client);
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = client.right;
    request.bmiHeader.biHeight = -client.bottom;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateDIBSection(screen, &request, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, canvas);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    SelectObject(dc, previous);
    DeleteDC(dc);
    Pixels painted = ReadPixels(canvas);
    DeleteObject(canvas);

    const COLORREF background = picture.At(0, 0);
    int drawn = 0, best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int left = (client.right - picture.width) / 2 + dx;
            const int top = (client.bottom - picture.height) / 2 + dy;
            int shown = 0, all = 0;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const COLORREF colour = picture.At(x, y);
                    if (colour == background)
                        continue;
                    ++all;
                    const int px = left + x, py = top + y;
                    if (px >= 0 && py >= 0 && px < painted.width && py < painted.height &&
                        painted.At(px, py) == colour)
                        ++shown;
                }
            }
            drawn = all;
            best = std::max(best, shown);
        }
    }
    return drawn ? static_cast<double>(best) / drawn : 0.0;
}

// The scale (100, 150 or 200) of the drawn picture `shown` is, by its size;
// 0 when it is none of them.
int ScaleOf(SIZE shown, const ArtIds& art) {
    const std::pair<UINT, int> sizes[] = {{art.at100, 100}, {art.at150, 150}, {art.at200, 200}};
    for (const auto& [id, scale] : sizes) {
        const Pixels drawn = ResourcePixels(id);
        if (drawn.width == shown.cx && drawn.height == shown.cy)
            return scale;
    }
    return 0;
}

// A picture is drawn for the nearest scale, or one size smaller where the
// nearest would not fit; from 150% on, never the 100% one.
void ExpectSharpPicture(int scale, UINT dpi) {
    const int nearest = NearestArtScale(dpi);
    EXPECT_TRUE(scale == nearest || scale == nearest - 50)
        << "a picture drawn for " << scale << "%";
    if (dpi >= 144) {
        EXPECT_GE(scale, 150);
    }
}

void ExpectPictures(const CDialog& dialog, UINT dpi) {
    const int scale = NearestArtScale(dpi);
    HWND hwnd = dialog.m_hWnd;
    if (dialog.TemplateId() == IDD_KEYFOLIO_DIALOG) {
        for (const PictureCase& c : kMainPictures) {
            SCOPED_TRACE("picture control " + std::to_string(c.control));
            auto shown = reinterpret_cast<HBITMAP>(
                SendDlgItemMessageA(hwnd, c.control, c.getImage, IMAGE_BITMAP, 0));
            const int shownScale = ScaleOf(BitmapSize(shown), c.art);
            ASSERT_NE(shownScale, 0) << "not one of the drawn pictures";
            ExpectSharpPicture(shownScale, dpi);
            if (c.getImage == BM_GETIMAGE) {
                // Launch is disabled until there is a URL, and a disabled
                // button shows its picture greyed.
                HWND button = GetDlgItem(hwnd, c.control);
                const bool enabled = IsWindowEnabled(button);
                EnableWindow(button, TRUE);
                const UINT id = shownScale == 200   ? c.art.at200
                                : shownScale == 150 ? c.art.at150
                                                    : c.art.at100;
                const double share = ShownShare(button, ResourcePixels(id));
                EnableWindow(button, enabled);
                // At 100% a button's picture stands out of it by a pixel at
                // each edge; no scale cuts more.
                EXPECT_GE(share, 0.95) << "the button shows " << share * 100 << "% of its picture";
            }
        }
        HICON big = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
        EXPECT_EQ(IconSize(big).cx, 32 * scale / 100);
    }
    if (dialog.TemplateId() == IDD_ABOUTBOX) {
        bool sawLogo = false, sawIcon = false;
        for (const Control& c : Controls(hwnd)) {
            if (!IsPicture(c))
                continue;
            if ((c.style & SS_TYPEMASK) == SS_BITMAP) {
                sawLogo = true;
                const SIZE size = BitmapSize(
                    reinterpret_cast<HBITMAP>(SendMessageW(c.hwnd, STM_GETIMAGE, IMAGE_BITMAP, 0)));
                const int logoScale = ScaleOf(size, {IDB_LOGO, IDB_LOGO_150, IDB_LOGO_200});
                ASSERT_NE(logoScale, 0) << "not one of the drawn logos";
                ExpectSharpPicture(logoScale, dpi);
            } else {
                sawIcon = true;
                const SIZE size =
                    IconSize(reinterpret_cast<HICON>(SendMessageW(c.hwnd, STM_GETICON, 0, 0)));
                EXPECT_EQ(size.cx, 32 * scale / 100);
            }
        }
        EXPECT_TRUE(sawLogo && sawIcon);
    }
}

void ExpectSound(const CDialog& dialog, UINT dpi) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    EXPECT_EQ(dialog.Dpi(), dpi);
    const std::vector<Control> controls = Controls(dialog.m_hWnd);
    ExpectTemplateLayout(dialog, dpi);
    ExpectNoOverlap(dialog.m_hWnd, controls);
    ExpectTextsFit(controls, dpi);
    ExpectPictures(dialog, dpi);
}

// Moves the dialog to a monitor of scale `dpi` as Windows does: asks for the
// size there, then sends WM_DPICHANGED with the place.
void MoveToScale(CDialog& dialog, UINT dpi) {
    SIZE size{0, 0};
    ASSERT_TRUE(SendMessageW(dialog.m_hWnd, kGetDpiScaledSizeMessage, dpi,
                             reinterpret_cast<LPARAM>(&size)));
    RECT window;
    GetWindowRect(dialog.m_hWnd, &window);
    RECT suggested{window.left + 10, window.top + 5, window.left + 10 + size.cx,
                   window.top + 5 + size.cy};
    SendMessageW(dialog.m_hWnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT now;
    GetWindowRect(dialog.m_hWnd, &now);
    EXPECT_EQ(now.left, suggested.left) << "the window is not where the move put it";
    EXPECT_EQ(now.top, suggested.top);
}

void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class DisplayScale : public ::testing::TestWithParam<WindowCase> {};

TEST(DisplayScalePrefix, HasTheScaleItWasMadeWith) {
    EXPECT_EQ(static_cast<UINT>(ScreenDpi()), PrefixDpi());
}

TEST_P(DisplayScale, LaidOutAtStartAndAfterEachMove) {
    std::unique_ptr<CDialog> dialog = GetParam().make();
    ASSERT_TRUE(dialog->Create());
    const UINT start = PrefixDpi();
    ExpectSound(*dialog, start);
    // At the start the window's frame is the dialog manager's, for the
    // screen's scale: its outer size is the layout's too, and so is the
    // size the window answers for its own scale.
    DialogTemplateLayout layout;
    ASSERT_TRUE(
        LayOutDialogTemplate(GetModuleHandleA(nullptr), dialog->LayoutTemplateId(), start, layout));
    RECT window;
    GetWindowRect(dialog->m_hWnd, &window);
    EXPECT_EQ(window.right - window.left, layout.window.cx);
    EXPECT_EQ(window.bottom - window.top, layout.window.cy);
    SIZE answered{0, 0};
    SendMessageW(dialog->m_hWnd, kGetDpiScaledSizeMessage, start,
                 reinterpret_cast<LPARAM>(&answered));
    EXPECT_EQ(answered.cx, layout.window.cx);
    EXPECT_EQ(answered.cy, layout.window.cy);
    std::vector<Control> before = Controls(dialog->m_hWnd);

    for (UINT dpi : kScales) {
        if (dpi == start)
            continue;
        MoveToScale(*dialog, dpi);
        ExpectSound(*dialog, dpi);
    }
    MoveToScale(*dialog, start);
    ExpectSound(*dialog, start);
    std::vector<Control> after = Controls(dialog->m_hWnd);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(EqualRect(&after[i].rect, &before[i].rect))
            << Describe(after[i]) << " was " << Describe(before[i]);

    DestroyWindow(dialog->m_hWnd);
    Drain();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DisplayScale, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
