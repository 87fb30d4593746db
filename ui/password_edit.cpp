#include "ui/password_edit.h"

#include "ui/lock_settings.h"

#include "framework/app.h"
#include "resource.h"

#include <windowsx.h>

#include <cstring>
#include <string>

namespace {

const UINT_PTR kForgetClipboardTimer = 1;

// Registered clipboard formats that mark the clipboard's content as a secret:
// clipboard monitors skip it, and it stays out of the clipboard history and
// the cloud clipboard.
const char kExcludeFromMonitoring[] = "ExcludeClipboardContentFromMonitorProcessing";
const char kCanIncludeInHistory[] = "CanIncludeInClipboardHistory";
const char kCanUploadToCloud[] = "CanUploadToCloudClipboard";

// Places a DWORD in the registered format `name` on the open clipboard.
void PlaceDword(const char* name, DWORD value) {
    UINT format = RegisterClipboardFormatA(name);
    if (!format)
        return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof value);
    if (!block)
        return;
    void* data = GlobalLock(block);
    if (!data) {
        GlobalFree(block);
        return;
    }
    std::memcpy(data, &value, sizeof value);
    GlobalUnlock(block);
    if (!SetClipboardData(format, block))
        GlobalFree(block);
}

} // namespace

void CPasswordEdit::CopySelection() {
    const SecretText text = GetSecretText();
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SecretText selected;
    if (end > start && start < text.size())
        selected = SecretText(text.View().substr(start, end - start));
    CopySecret(selected.View());
}

void CPasswordEdit::CopySecret(std::string_view text) {
    if (text.empty() || !OpenClipboard(m_hWnd))
        return;
    bool placed = false;

    // Exactly the text and its terminator, in a block that starts zeroed.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (block) {
        void* data = GlobalLock(block);
        if (data) {
            std::memcpy(data, text.data(), text.size());
            GlobalUnlock(block);
            EmptyClipboard();
            if (SetClipboardData(CF_TEXT, block)) {
                PlaceDword(kExcludeFromMonitoring, 0);
                PlaceDword(kCanIncludeInHistory, 0);
                PlaceDword(kCanUploadToCloud, 0);
                placed = true;
            } else {
                data = GlobalLock(block);
                if (data)
                    SecureZero(data, text.size() + 1);
                GlobalUnlock(block);
                GlobalFree(block);
            }
        } else {
            GlobalFree(block);
        }
    }

    CloseClipboard();

    if (placed) {
        m_bClipboardHeld = true;
        m_nClipboardSequence = GetClipboardSequenceNumber();
        KillTimer(m_hWnd, kForgetClipboardTimer);
        if (int seconds = ClearAfterSeconds(); seconds > 0)
            SetTimer(m_hWnd, kForgetClipboardTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
    }
}

void CPasswordEdit::ForgetClipboard() {
    if (m_hWnd)
        KillTimer(m_hWnd, kForgetClipboardTimer);
    if (!m_bClipboardHeld)
        return;
    m_bClipboardHeld = false;
    if (GetClipboardSequenceNumber() != m_nClipboardSequence)
        return; // something else was copied since: the user's, not ours
    if (OpenClipboard(m_hWnd)) {
        if (GetClipboardSequenceNumber() == m_nClipboardSequence)
            EmptyClipboard();
        CloseClipboard();
    }
}

int CPasswordEdit::ClearAfterSeconds() {
    return PlainProfileNumber("Clipboard", "ClearAfterSeconds", 3600, 30);
}

bool CPasswordEdit::FromOwnThread() {
    return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == 0;
}

LRESULT CPasswordEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RBUTTONDOWN:
        OnRButtonDown(lParam);
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_COPY:
    case WM_CUT:
        // Ctrl+C and Ctrl+X reach the field as these, sent by the field
        // itself; another thread or program gets nothing and changes nothing.
        if (!FromOwnThread())
            return 0;
        CopySelection();
        if (message == WM_CUT)
            SendMessage(WM_CLEAR);
        return 0;
    case WM_CHAR:
        // Ctrl+C and Ctrl+X: a masked edit control would let them pass
        // without copying.
        if (wParam == 0x03 || wParam == 0x18) {
            CopySelection();
            if (wParam == 0x18)
                SendMessage(WM_CLEAR);
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kForgetClipboardTimer) {
            ForgetClipboard();
            return 0;
        }
        break;
    case WM_DESTROY:
        // The program ends (or the window closes): a password it left on the
        // clipboard goes, unless the user keeps it there (delay 0).
        if (m_bClipboardHeld && ClearAfterSeconds() > 0)
            ForgetClipboard();
        m_bClipboardHeld = false;
        break;
    case WM_COMMAND:
        if (lParam == 0 &&
            ((LOWORD(wParam) >= ID_EDIT_UNDO_ITEM && LOWORD(wParam) <= ID_EDIT_SELECT_ALL_ITEM) ||
             LOWORD(wParam) == ID_EDIT_COPY_TOTP_ITEM)) {
            OnMenuCommand(LOWORD(wParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

void CPasswordEdit::TrackMenu(HMENU popup, POINT screen) {
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

// The press is not handed to the edit control, so the caret and the
// selection stay where they were and the menu's commands act on them.
void CPasswordEdit::OnRButtonDown(LPARAM point) {
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_PASSWORD_MENU));
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup) {
        SetFocus();
        POINT screen = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
        ClientToScreen(m_hWnd, &screen);
        TrackMenu(popup, screen);
    }
    DestroyMenu(menu);
}

void CPasswordEdit::OnInitMenuPopup(HMENU menu) const {
    auto enable = [menu](UINT id, bool enabled) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    };
    bool selection = HasSelection();
    enable(ID_EDIT_UNDO_ITEM, SendMessage(EM_CANUNDO) != 0);
    enable(ID_EDIT_CUT_ITEM, selection);
    enable(ID_EDIT_COPY_ITEM, selection);
    enable(ID_EDIT_PASTE_ITEM, selection);
    enable(ID_EDIT_DELETE_ITEM, selection);
    enable(ID_EDIT_SELECT_ALL_ITEM, SendMessage(EM_LINELENGTH, static_cast<WPARAM>(-1)) > 0);
    enable(ID_EDIT_COPY_TOTP_ITEM, m_oneTimeCode.available && m_oneTimeCode.available());
}

void CPasswordEdit::OnMenuCommand(UINT id) {
    switch (id) {
    case ID_EDIT_UNDO_ITEM:
        if (SendMessage(EM_CANUNDO))
            SendMessage(EM_UNDO);
        break;
    case ID_EDIT_CUT_ITEM:
        CopySelection();
        SendMessage(WM_CLEAR);
        break;
    case ID_EDIT_COPY_ITEM:
        CopySelection();
        break;
    case ID_EDIT_PASTE_ITEM:
        SendMessage(WM_PASTE);
        break;
    case ID_EDIT_DELETE_ITEM:
        SendMessage(WM_CLEAR);
        break;
    case ID_EDIT_SELECT_ALL_ITEM:
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET);
        break;
    case ID_EDIT_COPY_TOTP_ITEM:
        if (m_oneTimeCode.copy)
            m_oneTimeCode.copy();
        break;
    default:
        break;
    }
}

bool CPasswordEdit::HasSelection() const {
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end > start;
}
