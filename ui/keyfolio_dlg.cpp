#include "ui/keyfolio_dlg.h"

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/dialog_template.h"
#include "framework/dpi.h"
#include "framework/mapped_bitmap.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "framework/window_placement.h"
#include "resource.h"
#include "ui/about_dlg.h"
#include "ui/file_protection_dlg.h"
#include "ui/launch_command.h"
#include "ui/lock_settings.h"
#include "ui/passgen_dlg.h"
#include "ui/security_dlg.h"
#include "keeper/entry_rules.h"
#include "ui/trim.h"

namespace {

const MessageMapEntry<CKeyfolioDlg> kMessageMap[] = {
    OnMessageEntry(WM_SYSCOMMAND, &CKeyfolioDlg::OnSysCommand),
    OnMessageEntry(WM_PAINT, &CKeyfolioDlg::OnPaint),
    OnMessageEntry(WM_QUERYDRAGICON, &CKeyfolioDlg::OnQueryDragIcon),
    OnCommandEntry(IDC_LAUNCH, BN_CLICKED, &CKeyfolioDlg::OnLaunch),
    OnCommandEntry(IDC_GENERATE_PASSWORD, BN_CLICKED, &CKeyfolioDlg::OnGeneratePassword),
    OnCommandEntry(IDC_ABOUT, BN_CLICKED, &CKeyfolioDlg::OnAbout),
    OnCommandEntry(IDC_NEW, BN_CLICKED, &CKeyfolioDlg::OnNew),
    OnCommandEntry(IDC_CANCEL_ENTRY, BN_CLICKED, &CKeyfolioDlg::OnCancelEntry),
    OnCommandEntry(IDC_DESCRIPTION, CBN_SELENDOK, &CKeyfolioDlg::OnSelectDescription),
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
    OnMessageEntry(WM_TIMER, &CKeyfolioDlg::OnTimer),
    OnMessageEntry(WM_WTSSESSION_CHANGE, &CKeyfolioDlg::OnSessionChange),
    OnMessageEntry(WM_POWERBROADCAST, &CKeyfolioDlg::OnPowerBroadcast),
};

// The icon's standard size, its image for 100%.
const int kStandardIconSize = 32;

// The longest text a field takes, from the rules both programs share.
int MaxChars(EntryField field) {
    return static_cast<int>(RuleOf(field).maxLength);
}

// The entry fields, in the order they are enabled and disabled, with the
// Generate Password button first.
const int kEntryFields[] = {IDC_GENERATE_PASSWORD, IDC_PASSWORD, IDC_COMMENTS, IDC_HINT, IDC_URL,
                            IDC_USER_NAME};

} // namespace

std::span<const MessageMapEntry<CKeyfolioDlg>> CKeyfolioDlg::MessageMap() {
    return kMessageMap;
}

CKeyfolioDlg::CKeyfolioDlg(HWND parent)
    : CMappedDialog<CKeyfolioDlg>(IDD_KEYFOLIO_DIALOG, parent), m_strDataFile("keyfolioinfo.dat") {
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_hStandardIcon = m_hIcon;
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

void CKeyfolioDlg::ShowBehindLogin() {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const RECT place = PlannedRect({window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, m_pLogin->m_hWnd, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pLogin->CenterWindow(m_hWnd);
}

// The saved position, used as read; (-1, -1) or none centres the window, and
// so does a position that leaves the window out of the user's reach (saved
// while another monitor was attached, say).
void CKeyfolioDlg::PlaceWindow() {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const RECT place = PlannedRect({window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE);
}

std::optional<POINT> CKeyfolioDlg::SavedPosition(SIZE size) const {
    CWinApp* app = AfxGetApp();
    int x = app->GetProfileInt("Location", "X", -1);
    int y = app->GetProfileInt("Location", "Y", -1);
    if (x == -1 && y == -1)
        return std::nullopt;
    const long long right = static_cast<long long>(x) + size.cx;
    const long long bottom = static_cast<long long>(y) + size.cy;
    const long long limit = 0x7FFFFFFF;
    if (right > limit || bottom > limit ||
        !IsOnSomeMonitor({x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)}))
        return std::nullopt;
    return POINT{x, y};
}

RECT CKeyfolioDlg::PlannedRect(SIZE size) const {
    if (auto saved = SavedPosition(size))
        return {saved->x, saved->y, saved->x + size.cx, saved->y + size.cy};
    return CentredIn(MainWorkArea(), size);
}

// Appends a separator, "&About...", "File &protection...", "&Lock" (with
// Ctrl+L beside it), "&Import..." and "&Export..." to the system menu, and disables Size and
// Maximize (positions 2 and 4), which this window does not offer.
void CKeyfolioDlg::ExtendSystemMenu() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    std::string about = LoadResourceString(IDS_ABOUTBOX);
    if (!about.empty()) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
    }
    std::string protection = LoadResourceString(IDS_FILE_PROTECTION);
    if (!protection.empty())
        AppendMenuA(menu, MF_STRING, IDM_FILE_PROTECTION, protection.c_str());
    std::string lock = LoadResourceString(IDS_LOCK);
    if (!lock.empty())
        AppendMenuA(menu, MF_STRING, IDM_LOCK, lock.c_str());
    std::string import = LoadResourceString(IDS_IMPORT);
    if (!import.empty())
        AppendMenuA(menu, MF_STRING, IDM_IMPORT, import.c_str());
    std::string exportItem = LoadResourceString(IDS_EXPORT);
    if (!exportItem.empty())
        AppendMenuA(menu, MF_STRING, IDM_EXPORT, exportItem.c_str());
    EnableMenuItem(menu, 2, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
    EnableMenuItem(menu, 4, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
}

// The pictures with their magenta background shown in the button-face colour
// of this moment, at the size nearest to the window's display scale.
void CKeyfolioDlg::ShowPictures() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<HBITMAP> shown;
    auto mapped = [&](const CWnd& control, const ArtIds& ids) {
        HBITMAP bitmap = LoadMappedBitmap(AfxGetResourceHandle(),
                                          FittingArtId(control.m_hWnd, ids), RGB(255, 0, 255), face);
        if (bitmap)
            shown.push_back(bitmap);
        return bitmap;
    };
    // The pictures' controls loaded their template bitmaps themselves, and
    // a move to another scale replaces the window's own: either comes back
    // replaced and is the window's to free.
    auto replace = [](HBITMAP previous, HBITMAP now) {
        if (previous && previous != now)
            DeleteObject(previous);
    };
    HBITMAP bitmap = mapped(m_picDescription, {IDB_INDEX_CARD, IDB_INDEX_CARD_150, IDB_INDEX_CARD_200});
    replace(m_picDescription.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_picCredentials, {IDB_PADLOCK, IDB_PADLOCK_150, IDB_PADLOCK_200});
    replace(m_picCredentials.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_picComments, {IDB_NOTEPAD, IDB_NOTEPAD_150, IDB_NOTEPAD_200});
    replace(m_picComments.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_btnLaunch, {IDB_ROCKET, IDB_ROCKET_150, IDB_ROCKET_200});
    replace(m_btnLaunch.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_btnGenerate, {IDB_LIGHTNING, IDB_LIGHTNING_150, IDB_LIGHTNING_200});
    replace(m_btnGenerate.SetBitmap(bitmap), bitmap);
    // What is left of the earlier ones was freed above.
    m_mappedBitmaps = std::move(shown);
}

// The program's icon as the window's small and big icon, its image drawn
// for the nearest scale: 32 pixels at 100%, 48 at 150%, 64 at 200% (the
// system's own icon size grows with the screen's scale in steps the icon
// was not drawn at).
void CKeyfolioDlg::ShowIcon() {
    HICON previous = m_hScaledIcon;
    const int size = kStandardIconSize * NearestArtScale(Dpi()) / 100;
    m_hScaledIcon = static_cast<HICON>(LoadImageA(
        AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    m_hIcon = m_hScaledIcon ? m_hScaledIcon : m_hStandardIcon;
    // The small icon first: for a big icon set while there is no small one the
    // system derives a small copy (Wine at once), which the small icon set
    // next would only throw away.
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    if (previous)
        DestroyIcon(previous);
}

void CKeyfolioDlg::OnDpiChanged() {
    ShowPictures();
    ShowIcon();
}

void CKeyfolioDlg::CreateToolTips() {
    if (!m_toolTip.Create(m_hWnd))
        return;
    m_toolTip.AddTool(m_btnGenerate.m_hWnd, "Generate Random Password");
    m_toolTip.AddTool(m_btnLaunch.m_hWnd, "Launch URL");
    m_toolTip.Activate(true);
}

bool CKeyfolioDlg::PreTranslateMessage(MSG* message) {
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(message);
    if (message->message == WM_KEYDOWN && message->wParam == 'L' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd))) {
        Lock();
        return true;
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CKeyfolioDlg::OnSysCommand(WPARAM command, LPARAM parameter) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        RunAboutBox();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_LOCK) {
        Lock();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_IMPORT) {
        ImportCsv();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_EXPORT) {
        ExportCsv();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_FILE_PROTECTION) {
        CFileProtectionDlg protection(m_session);
        if (protection.DoModal() == IDRETRY && !m_bLocked && AskPasswordAgain())
            protection.SwitchNow();
        if (!m_bLocked)
            ShowSessionEntries();
        return 0;
    }
    return DefWindowProcA(m_hWnd, WM_SYSCOMMAND, command, parameter);
}

LRESULT CKeyfolioDlg::OnPaint(WPARAM wParam, LPARAM lParam) {
    if (!IsIconic(m_hWnd))
        return DefWindowProcA(m_hWnd, WM_PAINT, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc));
    RECT client;
    GetClientRect(m_hWnd, &client);
    int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CKeyfolioDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hIcon);
}

void CKeyfolioDlg::OnAbout() {
    RunAboutBox();
}

void CKeyfolioDlg::RunAboutBox() {
    CAboutDlg about;
    about.DoModal();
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

std::string CKeyfolioDlg::DescriptionText() const {
    return TrimRight(m_cbDescription.GetWindowText());
}

void CKeyfolioDlg::SetDescriptionText(const std::string& text) {
    m_bSettingDescription = true;
    m_cbDescription.SetWindowText(text);
    m_bSettingDescription = false;
}

void CKeyfolioDlg::FillDescriptionList() {
    m_bSettingDescription = true;
    m_cbDescription.ResetContent();
    // The box sorts its list itself.
    m_session.Database().ForEachDescription([this](std::string_view description) {
        m_cbDescription.AddString(std::string(description).c_str());
    });
    m_bSettingDescription = false;
}

int CKeyfolioDlg::FindListItem(const std::string& text) const {
    int count = m_cbDescription.GetCount();
    for (int i = 0; i < count; ++i)
        if (m_cbDescription.GetLBText(i) == text)
            return i;
    return CB_ERR;
}

void CKeyfolioDlg::SelectListItem(const std::string& text) {
    // The text's own item; a search by prefix could take another entry's
    // item for it.
    m_bSettingDescription = true;
    m_cbDescription.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(FindListItem(text)));
    m_bSettingDescription = false;
}

void CKeyfolioDlg::ShowStoredEntry() {
    const std::string description = m_pCurrentEntry->Description();
    m_strCurrentDescription = description;
    ShowEntry(false);
    SelectListItem(description);
    SetDescriptionText(description);
    ApplyState(EntryState::StoredUnchanged);
}

void CKeyfolioDlg::EnableButton(int id, bool enable) const {
    EnableControl(id, enable);
}

// The one place that sets the workflow state and the controls that follow
// from it: the entry fields and Launch, then Save, Cancel and Delete.
void CKeyfolioDlg::ApplyState(EntryState state) {
    m_state = state;
    // A locked window keeps every control disabled.
    if (m_bLocked)
        return;
    const EntryStateControls controls = ControlsOf(state);
    EnableEntryFields(controls.fields);
    EnableButton(IDC_SAVE, controls.saveWithText && !DescriptionText().empty());
    EnableButton(IDC_CANCEL_ENTRY, controls.cancel);
    EnableButton(IDC_DELETE, controls.remove);
}

bool CKeyfolioDlg::IsNewEntry() const {
    return ControlsOf(m_state).isNew;
}

bool CKeyfolioDlg::IsModified() const {
    return ControlsOf(m_state).modified;
}

void CKeyfolioDlg::OnFieldChange() {
    if (m_bSettingDescription)
        return;
    if (m_strCurrentDescription.empty() && !IsNewEntry())
        return;
    UpdateData(true);
    ApplyState(AfterEdit(m_state));
}

void CKeyfolioDlg::OnNew() {
    if (PromptSave() == IDCANCEL)
        return;
    ShowEntry(true);
    ApplyState(EntryState::NewUnchanged);
    GotoDlgCtrl(m_cbDescription.m_hWnd);
    m_strCurrentDescription.clear();
    m_pCurrentEntry = nullptr;
}

void CKeyfolioDlg::OnSave() {
    SaveEntry(true);
}

// The entry fields with the names a message gives them, in window order.
namespace {
// The control of each field, in the rules' order (the window's).
int ControlOf(EntryField field) {
    switch (field) {
    case EntryField::Description:
        return IDC_DESCRIPTION;
    case EntryField::UserName:
        return IDC_USER_NAME;
    case EntryField::Password:
        return IDC_PASSWORD;
    case EntryField::Hint:
        return IDC_HINT;
    case EntryField::Url:
        return IDC_URL;
    case EntryField::Comments:
        break;
    }
    return IDC_COMMENTS;
}
} // namespace

bool CKeyfolioDlg::FieldsFitCodePage() {
    for (const EntryFieldRule& rule : EntryFieldRules())
        if (!CheckTextFitsCodePage(ControlOf(rule.field), rule.windowName,
                                   IDS_CHARACTERS_NOT_STORABLE))
            return false;
    return true;
}

bool CKeyfolioDlg::SaveEntry(bool bSelect) {
    // A character the code page cannot hold would be stored as '?' (unseen
    // in the masked password): the entry is not stored until it is replaced.
    if (!FieldsFitCodePage())
        return false;
    // A field the exchange refuses (a text longer than its field takes, which
    // only a foreign file can give) has been reported; storing now would drop
    // the edits of the fields after it.
    if (!UpdateData(true))
        return false;
    std::string description = DescriptionText();
    if (description.empty()) {
        AfxMessageBox(IDS_NEED_DESCRIPTION, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const SecretText password = m_editPassword.GetSecretText();

    const EntryTexts texts{description, m_strUserName, password.View(),
                           m_strHint,   m_strComments, m_strURL};
    // Applied to the file as it is now: what another program saved
    // meanwhile stays, and the list below shows it.
    SaveReport report;
    do {
        // A file another program changed is read again first, and a strong
        // one's key takes a moment to derive.
        const CWaitCursor wait;
        report =
            IsNewEntry() ? m_session.Add(texts) : m_session.Update(m_strCurrentDescription, texts);
    } while (RecoverFromSave(report.result));
    switch (report.result) {
    case SaveResult::Refused:
        AfxMessageBox(IDS_DUPLICATE_DESCRIPTION, MB_OK | MB_ICONEXCLAMATION);
        if (!IsNewEntry())
            SetDescriptionText(m_strCurrentDescription);
        ShowSessionEntriesKeepingEdit();
        return false;
    case SaveResult::OtherPassword:
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
    case SaveResult::Busy:
        // Said so already; the texts stay in the window, unsaved.
        return false;
    case SaveResult::Failed:
        AfxMessageBox(IDS_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        break;
    case SaveResult::Saved:
    case SaveResult::NothingToSave:
        break;
    }
    ApplyState(AfterSave(m_state));
    FillDescriptionList();
    if (bSelect) {
        SelectListItem(description);
    }
    m_strCurrentDescription = description;
    m_pCurrentEntry = m_session.Database().FindEntry(description);
    return true;
}

bool CKeyfolioDlg::RecoverFromSave(SaveResult result) {
    switch (result) {
    case SaveResult::OtherPassword:
        AfxMessageBox(IDS_CHANGED_OTHER_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        return AskPasswordAgain();
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
        AfxMessageBox(IDS_CHANGED_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
        return AskPasswordAgain();
    case SaveResult::Busy:
        AfxMessageBox(IDS_FILE_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return false;
    default:
        return false;
    }
}

bool CKeyfolioDlg::AskPasswordAgain() {
    m_bAskingAgain = true;
    CSecurityDlg security(m_hWnd);
    security.m_pSession = &m_session;
    const bool opened = security.DoModal() == IDOK;
    m_bAskingAgain = false;
    // Whatever the dialog read, the shown entry is looked up again.
    m_pCurrentEntry = m_session.Database().FindEntry(m_strCurrentDescription);
    return opened;
}

void CKeyfolioDlg::ShowSessionEntriesKeepingEdit() {
    const std::string shown = m_cbDescription.GetWindowText();
    FillDescriptionList();
    SetDescriptionText(shown);
    m_pCurrentEntry = m_session.Database().FindEntry(m_strCurrentDescription);
}

void CKeyfolioDlg::ShowSessionEntries() {
    if (m_state != EntryState::StoredUnchanged) {
        ShowSessionEntriesKeepingEdit();
        return;
    }
    FillDescriptionList();
    m_pCurrentEntry = m_strCurrentDescription.empty()
                          ? nullptr
                          : m_session.Database().FindEntry(m_strCurrentDescription);
    if (m_pCurrentEntry) {
        ShowStoredEntry();
    } else {
        // Deleted by another program: nothing is shown.
        m_strCurrentDescription.clear();
        ShowEntry(true);
        ApplyState(EntryState::NothingShown);
    }
}

bool CKeyfolioDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Seen on the way past: the dialog's own activation handling (the focus
    // back where it was) still runs.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && m_session.IsOpen() &&
        !m_bAskingAgain)
        PostMessage(WM_REFRESH_FILE);
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED && LockOnMinimise())
        Lock();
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
        // What is shown stays; the next save says what happened.
        return 0;
    }
    return 0;
}

int CKeyfolioDlg::PromptSave() {
    if (!IsModified())
        return IDNO;
    switch (AfxMessageBox(IDS_PROMPT_SAVE, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveEntry(false) ? IDYES : IDCANCEL;
    case IDNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

void CKeyfolioDlg::OnCancelEntry() {
    const bool wasNew = IsNewEntry();
    ShowEntry(wasNew);
    ApplyState(wasNew ? EntryState::NothingShown : EntryState::StoredUnchanged);
}

void CKeyfolioDlg::OnDelete() {
    if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SaveReport report;
    do {
        const CWaitCursor wait;
        report = m_session.Delete(m_strCurrentDescription);
    } while (RecoverFromSave(report.result));
    switch (report.result) {
    case SaveResult::Saved:
    case SaveResult::NothingToSave: // deleted meanwhile by another program
        break;
    case SaveResult::Failed:
        // A deletion that does not reach the file is reported like a failed
        // save.
        AfxMessageBox(IDS_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        break;
    default:
        // Said so already; the entry stays.
        ShowSessionEntries();
        return;
    }
    FillDescriptionList();
    m_strCurrentDescription.clear();
    m_pCurrentEntry = nullptr;
    ShowEntry(true);
    ApplyState(EntryState::NothingShown);
}

void CKeyfolioDlg::OnSelectDescription() {
    int selection = m_cbDescription.GetCurSel();
    // The list closed on no item: nothing was picked, and what the box shows
    // (perhaps a description being typed) stays as it is.
    if (selection == CB_ERR)
        return;
    std::string picked = m_cbDescription.GetLBText(selection);
    if (PromptSave() != IDCANCEL) {
        m_strCurrentDescription = picked;
        m_pCurrentEntry = m_session.Database().FindEntry(picked);
        if (m_pCurrentEntry) {
            ShowEntry(false);
            ApplyState(EntryState::StoredUnchanged);
        } else {
            // An item without an entry: nothing is shown.
            m_strCurrentDescription.clear();
            ShowEntry(true);
            ApplyState(EntryState::NothingShown);
        }
    }
    PostMessage(WM_RESTORE_DESCRIPTION);
}

LRESULT CKeyfolioDlg::OnRestoreDescription(WPARAM, LPARAM) {
    SetDescriptionText(m_strCurrentDescription);
    return 0;
}

LRESULT CKeyfolioDlg::OnShowLogin(WPARAM, LPARAM) {
    // The Security dialog shown ahead of the window (Run), or one made now.
    std::unique_ptr<CSecurityDlg> security = std::move(m_pLogin);
    if (!security)
        security = std::make_unique<CSecurityDlg>();
    security->m_pSession = &m_session;
    if (security->DoModal() == IDOK) {
        // The tooltips serve only a window that can be used: made after the
        // login, so that the prompt comes up without waiting for the common
        // controls to load.
        CreateToolTips();
        FillDescriptionList();
        WatchForLock();
        OnNew();
        OfferConflictMerge();
        return 0;
    }
    PostMessage(WM_CLOSE);
    OnNew();
    return 0;
}

void CKeyfolioDlg::EnableEntryFields(bool bEnable) {
    for (int id : kEntryFields)
        EnableButton(id, bEnable);
    EnableButton(IDC_LAUNCH, bEnable && !m_strURL.empty());
}

void CKeyfolioDlg::ShowEntry(bool bClear) {
    if (bClear || !m_pCurrentEntry) {
        SetDescriptionText("");
        m_editPassword.SetWindowText("");
        m_strUserName.clear();
        m_strHint.clear();
        m_strURL.clear();
        m_strComments.clear();
    } else {
        SetDescriptionText(m_pCurrentEntry->Description());
        ::SetWindowTextA(m_editPassword.m_hWnd, m_pCurrentEntry->Password().c_str());
        m_strUserName = m_pCurrentEntry->UserName();
        m_strHint = m_pCurrentEntry->Hint();
        m_strURL = m_pCurrentEntry->Url();
        m_strComments = m_pCurrentEntry->Comments();
    }
    UpdateData(false);
}

// --- Launch and generator --------------------------------------------------

void CKeyfolioDlg::OnLaunch() {
    UpdateData(true);
    LaunchUrl(m_strURL);
}

void CKeyfolioDlg::OnGeneratePassword() {
    CPassgenDlg generator;
    if (generator.DoModal() == IDOK)
        ::SetWindowTextA(m_editPassword.m_hWnd, generator.m_strPassword.c_str());
    // Back in the field the generator fills, whichever way it closed; a
    // letter typed next goes there, not to a button's access key.
    if (m_editPassword.IsWindowEnabled())
        GotoDlgCtrl(m_editPassword.m_hWnd);
}
