#include "framework/dialog.h"

#include "framework/access_keys.h"
#include "framework/common_controls.h"
#include "framework/ddx.h"
#include "framework/dpi.h"
#include "framework/wait_cursor.h"
#include "framework/message_box.h"
#include "framework/program.h"
#include "framework/system_services.h"
#include "framework/window_placement.h"

namespace {

// Messages whose result a dialog procedure returns directly instead of
// through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

} // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_nTemplateId(templateId), m_hParent(parent) {}

CDialog::~CDialog() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        DestroyWindow(m_hWnd);
    }
    if (m_hStandInOwner)
        DestroyWindow(m_hStandInOwner);
}

HWND CDialog::PickOwner() const {
    if (m_hParent)
        return m_hParent;
    CProgram* program = RunningProgram();
    HWND main = program ? program->MainWindow() : nullptr;
    if (main && main != m_hWnd && IsWindow(main))
        return main;
    return nullptr;
}

HWND CDialog::CreateFromTemplate(HWND owner) {
    m_bEnded = false;
    m_nResult = -1;
    // Without them the template's common controls, and so the window, cannot
    // be made: the creation below then fails.
    if (HoldsCommonControls())
        EnsureCommonControls();
    // Made as Unicode windows, so that every control holds exactly what the
    // user typed: a character the ANSI code page cannot hold is then still
    // there to be found and refused, instead of having become a '?' on its
    // way in. The dialog base's own calls on them take the Unicode forms
    // too; only texts, which the program keeps in the ANSI code page, go in
    // and out through the ANSI forms.
    return CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nTemplateId), owner,
                              &DialogProc, reinterpret_cast<LPARAM>(this));
}

bool CDialog::Create(HWND parent) {
    m_bModal = false;
    if (!CreateFromTemplate(parent ? parent : m_hParent))
        return false;
    if (m_hWnd && !m_bEnded)
        ShowWindow(m_hWnd, SW_SHOW);
    return true;
}

bool CDialog::ShowAhead(const RECT& ownerRect) {
    m_hStandInOwner = CreateWindowExW(0, L"Static", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      nullptr, nullptr);
    m_bModal = true;
    if (!m_hStandInOwner || !CreateFromTemplate(m_hStandInOwner)) {
        m_bModal = false;
        if (m_hStandInOwner)
            DestroyWindow(m_hStandInOwner);
        m_hStandInOwner = nullptr;
        return false;
    }
    CenterOver(ownerRect);
    ShowWindow(m_hWnd, SW_SHOW);
    // As the process's first window it was activated while it was made,
    // before the process had the foreground, and Wine then draws its caption
    // as an inactive window's; now that it has the foreground, the caption
    // shows it active.
    if (GetForegroundWindow() == m_hWnd)
        SendMessageW(m_hWnd, WM_NCACTIVATE, TRUE, 0);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return true;
}

INT_PTR CDialog::DoModal() {
    HWND owner = PickOwner();
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    HWND focusBefore = owner ? GetFocus() : nullptr;
    if (focusBefore && !IsChild(owner, focusBefore))
        focusBefore = nullptr;
    m_bModal = true;
    if (m_hStandInOwner && m_hWnd && IsWindow(m_hWnd)) {
        // Made ahead: the owner takes it over from the stand-in, which then goes.
        SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        DestroyWindow(m_hStandInOwner);
        m_hStandInOwner = nullptr;
    } else if (!CreateFromTemplate(owner)) {
        m_bModal = false;
        return -1;
    }
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);
    if (!m_bEnded) {
        if (!IsWindowVisible(m_hWnd))
            ShowWindow(m_hWnd, SW_SHOW);
        Services().ModalLoopStarts(m_hWnd);
        OnModalStart();
    }

    MSG message;
    while (!m_bEnded) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) { // WM_QUIT: hand it on to the outer loop
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!PreTranslateMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd && IsWindow(m_hWnd)) {
        if (owner && GetActiveWindow() == m_hWnd)
            SetActiveWindow(owner);
        DestroyWindow(m_hWnd);
    }
    m_bModal = false;
    // Closing may have shown a message box of its own (a prompt from the
    // closing exchange), after which the activation went nowhere.
    if (ownerWasEnabled)
        ReturnTo(owner, focusBefore);
    return m_nResult;
}

void CDialog::ReturnTo(HWND owner, HWND focusBefore) {
    if (!IsWindow(owner) || !::IsWindowEnabled(owner) || !IsWindowVisible(owner))
        return;
    HWND active = GetActiveWindow();
    if (active != owner && (!active || !IsWindow(active) || !IsWindowVisible(active)))
        SetActiveWindow(owner);
    if (GetActiveWindow() != owner)
        return;
    HWND focus = GetFocus();
    if (focus && IsChild(owner, focus))
        return;
    CDialog* dialog = FromHandle(owner);
    if (focusBefore && IsWindow(focusBefore) && IsChild(owner, focusBefore) &&
        IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore)) {
        if (dialog)
            dialog->GotoDlgCtrl(focusBefore);
        else
            ::SetFocus(focusBefore);
    } else if (dialog) {
        dialog->EnsureFocus();
    }
}

CDialog* CDialog::FromHandle(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    if (GetWindowLongPtrW(hwnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc))
        return nullptr;
    return reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

void CDialog::EnableControl(int id, bool enable) const {
    EnableControl(GetDlgItem(id), enable);
}

void CDialog::EnableControl(HWND control, bool enable) const {
    if (!control)
        return;
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == control || IsChild(control, focus)))
            MoveFocusFrom(control);
    }
    ::EnableWindow(control, enable ? TRUE : FALSE);
}

void CDialog::MoveFocusFrom(HWND leaving) const {
    HWND home = FocusHomeId() ? GetDlgItem(FocusHomeId()) : nullptr;
    HWND target = nullptr;
    if (home && home != leaving && IsWindowVisible(home) && ::IsWindowEnabled(home))
        target = home;
    else
        target = GetNextDlgTabItem(m_hWnd, leaving, FALSE);
    if (target && target != leaving)
        GotoDlgCtrl(target);
    else
        ::SetFocus(m_hWnd); // nothing else can take it: the dialog keeps it
}

void CDialog::GotoDlgCtrl(HWND control) const {
    if (control)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void CDialog::EnsureFocus() const {
    if (!m_hWnd || GetActiveWindow() != m_hWnd)
        return;
    HWND focus = GetFocus();
    if (focus && (focus == m_hWnd || IsChild(m_hWnd, focus)) && focus != m_hWnd)
        return;
    HWND home = FocusHomeId() ? GetDlgItem(FocusHomeId()) : nullptr;
    if (home && IsWindowVisible(home) && ::IsWindowEnabled(home)) {
        GotoDlgCtrl(home);
        return;
    }
    if (HWND first = GetNextDlgTabItem(m_hWnd, nullptr, FALSE))
        GotoDlgCtrl(first);
}

bool CDialog::CheckTextFitsCodePage(int id, const char* fieldName, UINT messageId) const {
    CWnd control;
    control.Attach(GetDlgItem(id));
    if (!control.m_hWnd || control.TextFitsCodePage())
        return true;
    AfxMessageBox(messageId, fieldName, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(control.m_hWnd);
    return false;
}

void CDialog::OnHelp() {
    if (DWORD context = HelpContext(); context != 0)
        if (CProgram* program = RunningProgram())
            program->OpenHelp(context);
}

void CDialog::EndDialog(INT_PTR result) {
    m_nResult = result;
    m_bEnded = true;
    if (!m_bModal && m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    bool wasLocked = m_bLockNotifications;
    m_bLockNotifications = true;
    CDataExchange exchange(m_hWnd, saveAndValidate);
    DoDataExchange(exchange);
    m_bLockNotifications = wasLocked;
    return !exchange.m_bFailed;
}

bool CDialog::PreTranslateMessage(MSG* message) {
    if (!m_hWnd || !IsWindow(m_hWnd))
        return false;
    // The clipboard commands reach a control as sent messages; one taken
    // from the queue was posted by another program and is dropped.
    if ((message->message == WM_COPY || message->message == WM_CUT) &&
        (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd)))
        return true;
    if (HandleSharedAccessKey(m_hWnd, *message))
        return true;
    return IsDialogMessageW(m_hWnd, message);
}

BOOL CDialog::OnInitDialog() {
    ExecuteDlgInit();
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int id, UINT code, HWND control) {
    if (code != BN_CLICKED && control)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

void CDialog::CenterWindow(HWND over) const {
    if (!over)
        over = GetWindow(m_hWnd, GW_OWNER);
    RECT area;
    if (over && IsWindowVisible(over) && !IsIconic(over)) {
        GetWindowRect(over, &area);
    } else {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
        area = info.rcWork;
    }
    CenterOver(area);
}

void CDialog::CenterOver(const RECT& area) const {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const RECT place = CentredIn(area, {window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Initial list items of the template's combo boxes, kept in the resource of
// type 240 under the template's number: records of a control id (WORD), a
// message (WORD: 0x0403 adds a combo-box string, 0x0401 a list-box string), a
// byte count (DWORD) and that many bytes of zero-terminated text; a control
// id of 0 ends the list.
void CDialog::ExecuteDlgInit() {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(m_nTemplateId), MAKEINTRESOURCEW(240));
    if (!found)
        return;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(instance, found);
    if (!bytes)
        return;
    DWORD at = 0;
    while (at + 2 <= size) {
        WORD control = *reinterpret_cast<const WORD*>(bytes + at);
        if (control == 0 || at + 8 > size)
            break;
        WORD message = *reinterpret_cast<const WORD*>(bytes + at + 2);
        DWORD length = *reinterpret_cast<const DWORD*>(bytes + at + 4);
        at += 8;
        if (length > size - at)
            break;
        std::string text(reinterpret_cast<const char*>(bytes + at), length);
        text = text.c_str(); // up to the terminating zero
        UINT win32Message = message == 0x0403 ? CB_ADDSTRING : message == 0x0401 ? LB_ADDSTRING : 0;
        // The resource compiler wrote the texts in the ANSI code page.
        if (win32Message)
            SendDlgItemMessageA(m_hWnd, control, win32Message, 0,
                                reinterpret_cast<LPARAM>(text.c_str()));
        at += length;
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = hwnd;
    } else {
        self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (!self)
        return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // An owned dialog that does not place itself while it initialises
        // opens centred over its owner.
        RECT before;
        GetWindowRect(m_hWnd, &before);
        StartScaling();
        m_bInitialising = true;
        BOOL focusFirst = OnInitDialog();
        m_bInitialising = false;
        RECT after;
        if (m_hWnd && GetWindow(m_hWnd, GW_OWNER) && GetWindowRect(m_hWnd, &after) &&
            after.left == before.left && after.top == before.top)
            CenterWindow();
        return focusFirst;
    }
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control && m_bLockNotifications)
            return TRUE; // a control's notification while data is exchanged
        bool handled = OnCommand(LOWORD(wParam), HIWORD(wParam), control);
        if (m_hWnd && IsWindow(m_hWnd))
            EnsureFocus();
        return handled ? TRUE : FALSE;
    }
    case WM_HELP:
        OnHelp();
        return TRUE;
    case WM_SETCURSOR:
        // Disabled under the window that shows some work's progress: the
        // wait cursor here too, until the work is done.
        if (CWaitCursor::Showing() && !::IsWindowEnabled(m_hWnd)) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case kGetDpiScaledSizeMessage: {
        auto* size = reinterpret_cast<SIZE*>(lParam);
        if (!size || !ScaledWindowSize(static_cast<UINT>(wParam), *size))
            return FALSE;
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_NCDESTROY:
        EndScaling();
        SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        m_hWnd = nullptr;
        return FALSE;
    default:
        break;
    }
    LRESULT result = 0;
    if (!OnMessage(message, wParam, lParam, result))
        return FALSE;
    if (ReturnsDirectly(message))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
