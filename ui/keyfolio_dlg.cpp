#include "ui/keyfolio_dlg.h"

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/dialog_template.h"
#include "framework/wait_cursor.h"
#include "resource.h"
#include "ui/about_dlg.h"
#include "ui/file_protection_dlg.h"
#include "ui/lock_settings.h"
#include "ui/passgen_dlg.h"
#include "ui/security_dlg.h"
#include "ui/window_key_derivation.h"
#include "keeper/entry_rules.h"

namespace {

// The longest text a field takes, from the rules both programs share.
int MaxChars(EntryField field) {
    return static_cast<int>(RuleOf(field).maxLength);
}

} // namespace

std::span<const MessageMapEntry<CKeyfolioDlg>> CKeyfolioDlg::MessageMap() {
    static const MessageMapEntry<CKeyfolioDlg> entries[] = {
        OnMessageEntry(WM_SYSCOMMAND, &CKeyfolioDlg::OnSysCommand),
        OnMessageEntry(WM_PAINT, &CKeyfolioDlg::OnPaint),
        OnMessageEntry(WM_QUERYDRAGICON, &CKeyfolioDlg::OnQueryDragIcon),
        OnCommandEntry(IDC_LAUNCH, BN_CLICKED, &CKeyfolioDlg::OnLaunch),
        OnCommandEntry(IDC_GENERATE_PASSWORD, BN_CLICKED, &CKeyfolioDlg::OnGeneratePassword),
        OnCommandEntry(IDC_ABOUT, BN_CLICKED, &CKeyfolioDlg::OnAbout),
        OnCommandEntry(IDC_NEW, BN_CLICKED, &CKeyfolioDlg::OnNew),
        OnCommandEntry(IDC_CANCEL_ENTRY, BN_CLICKED, &CKeyfolioDlg::OnCancelEntry),
        OnCommandEntry(IDC_DESCRIPTION, CBN_SELENDOK, &CKeyfolioDlg::OnSelectDescription),
        OnCommandEntry(IDC_DESCRIPTION, CBN_DROPDOWN, &CKeyfolioDlg::OnDescriptionDropDown),
        OnCommandEntry(IDC_DESCRIPTION, CBN_SELENDCANCEL,
                       &CKeyfolioDlg::OnDescriptionSelectionCancel),
        OnCommandEntry(IDC_DESCRIPTION, CBN_CLOSEUP, &CKeyfolioDlg::OnDescriptionCloseUp),
        OnCommandEntry(IDC_DELETE, BN_CLICKED, &CKeyfolioDlg::OnDelete),
        OnCommandEntry<CKeyfolioDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CKeyfolioDlg::OnHelp),
        OnCommandEntry(IDC_SAVE, BN_CLICKED, &CKeyfolioDlg::OnSave),
        OnCommandEntry(IDC_DESCRIPTION, CBN_EDITCHANGE, &CKeyfolioDlg::OnFieldChange),
        OnCommandEntry(IDC_URL, EN_CHANGE, &CKeyfolioDlg::OnFieldChange),
        OnCommandEntry(IDC_USER_NAME, EN_CHANGE, &CKeyfolioDlg::OnFieldChange),
        OnCommandEntry(IDC_PASSWORD, EN_CHANGE, &CKeyfolioDlg::OnFieldChange),
        OnCommandEntry(IDC_HINT, EN_CHANGE, &CKeyfolioDlg::OnFieldChange),
        OnCommandEntry(IDC_COMMENTS, EN_CHANGE, &CKeyfolioDlg::OnFieldChange),
        OnMessageEntry(WM_RESTORE_DESCRIPTION, &CKeyfolioDlg::OnRestoreDescription),
        OnMessageEntry(WM_SHOW_LOGIN, &CKeyfolioDlg::OnShowLogin),
        OnMessageEntry(WM_REFRESH_FILE, &CKeyfolioDlg::OnRefreshFile),
        OnMessageEntry(WM_SHOW_UNLOCK, &CKeyfolioDlg::OnShowUnlock),
        OnMessageEntry(WM_LOCK_NOW, &CKeyfolioDlg::OnLockNow),
        OnMessageEntry(WM_TIMER, &CKeyfolioDlg::OnTimer),
        OnMessageEntry(WM_WTSSESSION_CHANGE, &CKeyfolioDlg::OnSessionChange),
        OnMessageEntry(WM_POWERBROADCAST, &CKeyfolioDlg::OnPowerBroadcast),
    };
    return entries;
}

CKeyfolioDlg::CKeyfolioDlg(HWND parent)
    : CMappedDialog<CKeyfolioDlg>(IDD_KEYFOLIO_DIALOG, parent), m_strDataFile("keyfolioinfo.dat") {
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_hStandardIcon = m_hIcon;
    // Every key is derived on a thread of its own while a window waits.
    m_session.SetKeyDerivation(WindowKeyDerivation());
}

CKeyfolioDlg::~CKeyfolioDlg() {
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    for (HBITMAP bitmap : m_mappedBitmaps)
        DeleteObject(bitmap);
    if (m_hScaledIcon)
        DestroyIcon(m_hScaledIcon);
}

int CKeyfolioDlg::FocusHomeId() const {
    return IDC_DESCRIPTION;
}

void CKeyfolioDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_DESCRIPTION, m_cbDescription);
    DDX_Control(dx, IDC_GENERATE_PASSWORD, m_btnGenerate);
    DDX_Control(dx, IDC_PASSWORD, m_editPassword);
    DDX_Control(dx, IDC_LAUNCH, m_btnLaunch);
    DDX_Control(dx, IDC_PIC_COMMENTS, m_picComments);
    DDX_Control(dx, IDC_PIC_CREDENTIALS, m_picCredentials);
    DDX_Control(dx, IDC_PIC_DESCRIPTION, m_picDescription);
    DDX_Text(dx, IDC_COMMENTS, m_strComments);
    DDV_MaxChars(dx, m_strComments, MaxChars(EntryField::Comments));
    DDX_Text(dx, IDC_HINT, m_strHint);
    DDV_MaxChars(dx, m_strHint, MaxChars(EntryField::Hint));
    DDX_Text(dx, IDC_URL, m_strURL);
    DDV_MaxChars(dx, m_strURL, MaxChars(EntryField::Url));
    DDX_Text(dx, IDC_USER_NAME, m_strUserName);
    DDV_MaxChars(dx, m_strUserName, MaxChars(EntryField::UserName));
}

INT_PTR CKeyfolioDlg::Run() {
    SIZE size;
    if (DialogTemplateWindowSize(AfxGetResourceHandle(), TemplateId(), size)) {
        m_pLogin = std::make_unique<CSecurityDlg>();
        // Given the file, it comes up in the form that the file asks for.
        m_session.SetPath(m_strDataFile);
        m_pLogin->m_pSession = &m_session;
        if (!m_pLogin->ShowAhead(PlannedRect(size)))
            m_pLogin.reset();
    }
    return DoModal();
}

BOOL CKeyfolioDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool behindLogin = m_pLogin && m_pLogin->m_hWnd;
    if (!behindLogin)
        PlaceWindow();
    ExtendSystemMenu();
    ShowIcon();
    m_session.SetPath(m_strDataFile);
    ShowPictures();
    m_cbDescription.LimitText(MaxChars(EntryField::Description));
    m_editPassword.SendMessage(EM_LIMITTEXT, MaxChars(EntryField::Password));
    m_btnLaunch.EnableWindow(FALSE);
    m_editPassword.m_oneTimeCode = {[this] { return HasOneTimeCode(); },
                                    [this] { CopyOneTimeCode(); }};
    if (behindLogin) {
        ShowBehindLogin();
        return FALSE; // the focus stays in the Security dialog
    }
    PostMessage(WM_SHOW_LOGIN);
    return TRUE;
}

void CKeyfolioDlg::OnModalStart() {
    if (m_pLogin)
        OnShowLogin(0, 0);
}

LRESULT CKeyfolioDlg::OnShowLogin(WPARAM, LPARAM) {
    // The Security dialog shown ahead of the window (Run), or one made now.
    std::unique_ptr<CSecurityDlg> security = std::move(m_pLogin);
    if (!security)
        security = std::make_unique<CSecurityDlg>();
    security->m_pSession = &m_session;
    // A file gone since the dialog was made ahead.
    security->LookForTheFile();
    if (security->DoModal() == IDOK) {
        // The tooltips serve only a window that can be used: made after the
        // login, so that the prompt comes up without waiting for the common
        // controls to load.
        CreateToolTips();
        FillDescriptionList();
        WatchForLock();
        OnNew();
        OfferStrongProtection();
        OfferConflictMerge();
        return 0;
    }
    PostMessage(WM_CLOSE);
    OnNew();
    return 0;
}

bool CKeyfolioDlg::PreTranslateMessage(MSG* message) {
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(message);
    if (message->message == WM_KEYDOWN && message->wParam == 'L' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd))) {
        Lock();
        return true;
    }
    if (message->message == WM_KEYDOWN && message->wParam == 'T' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd))) {
        CopyOneTimeCode();
        return true;
    }
    if (message->message == WM_KEYDOWN && message->wParam == 'F' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd))) {
        RunFind();
        return true;
    }
    return CDialog::PreTranslateMessage(message);
}

void CKeyfolioDlg::OnOK() {}

void CKeyfolioDlg::OnCancel() {
    if (PromptSave() == IDCANCEL)
        return;
    RECT window;
    GetWindowRect(m_hWnd, &window);
    if (!IsZoomed(m_hWnd) && !IsIconic(m_hWnd)) {
        CWinApp* app = AfxGetApp();
        bool saved = app->WriteProfileInt("Location", "X", window.left);
        saved = app->WriteProfileInt("Location", "Y", window.top) && saved;
        if (!saved)
            app->ReportProfileWriteFailure(IDS_SETTINGS_NOT_SAVED);
    }
    CDialog::OnCancel();
}

// --- Entry editing ---------------------------------------------------------

bool CKeyfolioDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Seen on the way past: the dialog's own activation handling (the focus
    // back where it was) still runs.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && m_session.IsOpen() &&
        !m_bAskingAgain)
        PostMessage(WM_REFRESH_FILE);
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED && LockOnMinimise())
        Lock();
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED && m_bUnlockOnRestore) {
        m_bUnlockOnRestore = false;
        PostMessage(WM_SHOW_UNLOCK);
    }
    return CMappedDialog<CKeyfolioDlg>::OnMessage(message, wParam, lParam, result);
}

LRESULT CKeyfolioDlg::OnRefreshFile(WPARAM, LPARAM) {
    // A pending edit is never disturbed; the next save applies it to the
    // file as it is then.
    if (IsModified() || m_bAskingAgain || !m_session.IsOpen() || !::IsWindowEnabled(m_hWnd))
        return 0;
    RefreshResult refreshed;
    {
        const CWaitCursor wait;
        refreshed = m_session.Refresh();
    }
    switch (refreshed) {
    case RefreshResult::Unchanged:
        OfferConflictMerge();
        return 0;
    case RefreshResult::ReadAgain:
        ShowSessionEntries();
        OfferConflictMerge();
        return 0;
    case RefreshResult::OtherPassword:
        AskPasswordAgain();
        ShowSessionEntries();
        return 0;
    case RefreshResult::Damaged:
    case RefreshResult::CannotRead:
    case RefreshResult::Cancelled:
        // What is shown stays; the next save says what happened.
        return 0;
    }
    return 0;
}
