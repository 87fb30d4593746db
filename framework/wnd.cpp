#include "framework/wnd.h"

#include "framework/common_controls.h"

#include <vector>

namespace {
const char kSubclassProp[] = "Keyfolio.Subclass";
}

std::string CWnd::GetWindowText() const {
    int length = GetWindowTextLengthA(m_hWnd);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? got : 0);
}

SecretText CWnd::GetSecretText() const {
    // Read through the wide path into memory that is cleared, and converted
    // here: the system's conversion for an ANSI read leaves the wide text in
    // memory that it gives back uncleared.
    SecretText text;
    const int length = GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return text;
    std::vector<wchar_t, ClearingAllocator<wchar_t>> wide(static_cast<size_t>(length) + 1);
    const int got = GetWindowTextW(m_hWnd, wide.data(), length + 1);
    if (got <= 0)
        return text;
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), got, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return text;
    text.Str().resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), got, text.data(), bytes, nullptr, nullptr);
    return text;
}

void CWnd::SetSecretText(const SecretText& text) const {
    // Through the wide path from a copy that is cleared, for the same reason.
    std::vector<wchar_t, ClearingAllocator<wchar_t>> wide(1, L'\0');
    if (!text.empty()) {
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (length > 0) {
            wide.assign(static_cast<size_t>(length) + 1, L'\0');
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                length);
        }
    }
    ::SendMessageW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.data()));
}

bool CWnd::TextFitsCodePage() const {
    // This test must come first: for UTF-8, WideCharToMultiByte rejects a used-default pointer,
    // and the 0 it returns would read as a text that does not fit.
    if (GetACP() == CP_UTF8)
        return true; // every character has its bytes
    int length = GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return true;
    // Password fields pass here too: the copy is cleared before it goes.
    std::vector<wchar_t, ClearingAllocator<wchar_t>> text(static_cast<size_t>(length) + 1);
    int got = GetWindowTextW(m_hWnd, text.data(), length + 1);
    if (got <= 0)
        return true;
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a look-alike could replace a character and leave usedDefault
    // FALSE. With no output buffer the call only measures.
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), got, nullptr, 0,
                                    nullptr, &usedDefault);
    return bytes > 0 && !usedDefault;
}

std::string CComboBox::GetLBText(int index) const {
    LRESULT length = SendMessage(CB_GETLBTEXTLEN, index);
    if (length == CB_ERR || length < 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    LRESULT got = SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return got == CB_ERR ? std::string() : std::string(buffer.data(), static_cast<size_t>(got));
}

CToolTipCtrl::~CToolTipCtrl() {
    // Windows destroys an owned window with its owner, so the tooltip may already be gone.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

bool CToolTipCtrl::Create(HWND owner) {
    m_hOwner = owner;
    if (!EnsureCommonControls())
        return false;
    m_hWnd = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)),
                             nullptr);
    return m_hWnd != nullptr;
}

bool CToolTipCtrl::AddTool(HWND tool, const char* text) const {
    TTTOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = m_hOwner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

CSubclassWnd::~CSubclassWnd() {
    UnsubclassWindow();
}

bool CSubclassWnd::SubclassWindow(HWND hwnd) {
    // A second call is refused while subclassed, as it would lose the saved procedure.
    if (!hwnd || m_pfnPrevious)
        return false;
    m_hWnd = hwnd;
    // Set before the swap, so that StaticProc finds the object from its first message.
    SetPropA(hwnd, kSubclassProp, this);
    // A Unicode procedure, so that the control stays a Unicode window (see
    // the dialog base) and keeps every character typed into it.
    m_pfnPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticProc)));
    return m_pfnPrevious != nullptr;
}

void CSubclassWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnPrevious && IsWindow(m_hWnd)) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevious));
        RemovePropA(m_hWnd, kSubclassProp);
    }
    m_pfnPrevious = nullptr;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CSubclassWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The saved value may be a handle rather than an address, so it must go through
    // CallWindowProcW.
    return CallWindowProcW(m_pfnPrevious, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CSubclassWnd::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CSubclassWnd*>(GetPropA(hwnd, kSubclassProp));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Saved first because UnsubclassWindow clears it; this last message still has to reach the
        // control's own procedure, and it bypasses WindowProc.
        WNDPROC previous = self->m_pfnPrevious;
        self->UnsubclassWindow();
        self->m_hWnd = nullptr;
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    return self->WindowProc(message, wParam, lParam);
}
