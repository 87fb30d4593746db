#include "ui/password_edit.h"

#include "framework/app.h"
#include "resource.h"

#include <windowsx.h>

#include <cstring>
#include <string>

namespace {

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
    if (!OpenClipboard(m_hWnd))
        return;

    std::string text = GetWindowText();
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string selected;
    if (end > start && start < text.size())
        selected = text.substr(start, end - start);

    if (!selected.empty()) {
        // Exactly the text and its terminator, in a block that starts zeroed.
        HGLOBAL block =
            GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, selected.size() + 1);
        if (block) {
            void* data = GlobalLock(block);
            if (data) {
                std::memcpy(data, selected.c_str(), selected.size() + 1);
                GlobalUnlock(block);
                EmptyClipboard();
                if (SetClipboardData(CF_TEXT, block)) {
                    PlaceDword(kExcludeFromMonitoring, 0);
                    PlaceDword(kCanIncludeInHistory, 0);
                    PlaceDword(kCanUploadToCloud, 0);
                } else {
                    GlobalFree(block);
                }
            } else {
                GlobalFree(block);
            }
        }
    }

    CloseClipboard();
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
        CopySelection();
        return 0;
    case WM_COMMAND:
        if (lParam == 0 && LOWORD(wParam) >= ID_EDIT_UNDO_ITEM &&
            LOWORD(wParam) <= ID_EDIT_SELECT_ALL_ITEM) {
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
    default:
        break;
    }
}

bool CPasswordEdit::HasSelection() const {
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end > start;
}
