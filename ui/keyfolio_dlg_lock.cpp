// The main window's lock: what brings it on (Ctrl+L and the system menu, the
// idle time, the session's lock and switch of user, suspend, minimising),
// what it clears, and the unlock through the Security dialog.
#include "ui/keyfolio_dlg.h"

#include "framework/message_box.h"
#include "resource.h"
#include "secure_zero.h"
#include "system_library.h"
#include "ui/edit_wipe.h"
#include "ui/lock_settings.h"
#include "ui/security_dlg.h"
#include "ui/window_key_derivation.h"

#include <vector>

namespace {

const UINT_PTR kLockTimer = 2;
const UINT kLockTimerMilliseconds = 5000;

// The session events that leave the desk to someone else (wtsapi32.h).
const WPARAM kConsoleDisconnect = 0x2;
const WPARAM kRemoteDisconnect = 0x4;
const WPARAM kSessionLock = 0x7;
const DWORD kNotifyForThisSession = 0;
const WPARAM kSuspend = 0x4; // PBT_APMSUSPEND

// A window's text as UTF-8, so that every character typed stays as typed.
SecretText TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1);
    GetWindowTextW(window, wide.data(), length + 1);
    SecretText text;
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    text.Str().resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
    SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
    return text;
}

void SetTextOf(HWND window, const SecretText& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1);
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    SetWindowTextW(window, wide.data());
    SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
}

struct OwnedWindows {
    HWND owner;
    std::vector<HWND> dialogs; // the program's own dialogs
    std::vector<HWND> others;  // message boxes and the system's dialogs (Open, Save As)
};

// The button that answers a message box or a system dialog without doing
// anything: Cancel, else No, else OK.
int HarmlessAnswer(HWND window) {
    for (int id : {IDCANCEL, IDNO})
        if (::GetDlgItem(window, id))
            return id;
    return IDOK;
}

BOOL CALLBACK CollectOwned(HWND window, LPARAM parameter) {
    // Every dialog of the window's thread but the window itself: each runs
    // modally over it, whichever window it names as its owner.
    auto* owned = reinterpret_cast<OwnedWindows*>(parameter);
    if (window == owned->owner)
        return TRUE;
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0)
        return TRUE;
    if (CDialog::FromHandle(window))
        owned->dialogs.push_back(window);
    else
        owned->others.push_back(window);
    return TRUE;
}

} // namespace

void CKeyfolioDlg::WatchForLock() {
    if (m_bWatching)
        return;
    m_bWatching = true;
    SetTimer(m_hWnd, kLockTimer, kLockTimerMilliseconds, nullptr);
    // The session's notifications come from wtsapi32.dll, loaded now that
    // the window is in use rather than at start.
    using Register = BOOL(WINAPI*)(HWND, DWORD);
    if (auto reg = reinterpret_cast<Register>(
            FindSystemFunction("wtsapi32.dll", "WTSRegisterSessionNotification")))
        reg(m_hWnd, kNotifyForThisSession);
}

void CKeyfolioDlg::OnDestroy() {
    if (m_bWatching) {
        KillTimer(m_hWnd, kLockTimer);
        using Unregister = BOOL(WINAPI*)(HWND);
        if (auto unregister = reinterpret_cast<Unregister>(
                FindSystemFunction("wtsapi32.dll", "WTSUnRegisterSessionNotification")))
            unregister(m_hWnd);
        m_bWatching = false;
    }
    m_pPendingEdit.reset();
    m_strLockedCurrent.Wipe();
    KillTimer(m_hWnd, kOneTimeCodeTimer);
    m_oneTimeCodeSource.Wipe();
    // The shown password goes from the field's memory too; the filler is no
    // edit.
    m_bSettingDescription = true;
    WipeEditText(m_editPassword.m_hWnd);
    CMappedDialog<CKeyfolioDlg>::OnDestroy();
}

bool CKeyfolioDlg::CloseOwnedWindows() {
    OwnedWindows owned{m_hWnd, {}, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&owned));
    if (!owned.others.empty()) {
        // A question or the Open dialog is on screen beside the entry: each
        // is answered as if cancelled, and the lock comes as soon as the
        // code that asked has heard the answer (it may still be using what
        // the lock clears).
        for (HWND other : owned.others)
            SendMessageW(other, WM_COMMAND, MAKEWPARAM(HarmlessAnswer(other), BN_CLICKED), 0);
        return false;
    }
    // Each ends as its Cancel ends it; its modal loop returns once the lock
    // has run.
    for (HWND dialog : owned.dialogs)
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
}

void CKeyfolioDlg::Lock() {
    if (m_bLocked || !m_session.IsOpen() || m_bAskingAgain || !m_hWnd)
        return;
    if (WaitingForKeyDerivation()) {
        // A key is being derived for the session (its wait window is up):
        // the lock comes once that is over, from the idle timer or the post.
        m_bLockWaiting = true;
        if (!m_bLockFromPost)
            PostMessage(WM_LOCK_NOW);
        return;
    }
    if (m_bImporting) {
        // Nothing may touch the session while an import runs: the import
        // stops at its next row, drops what it did, and then locks.
        m_bLockAfterImport = true;
        return;
    }
    if (!CloseOwnedWindows()) {
        // A question was on screen; the lock comes once it has its answer.
        // Posted once: a window that ignores the answer is tried again by
        // the idle timer, not in a loop of messages.
        m_bLockWaiting = true;
        if (!m_bLockFromPost)
            PostMessage(WM_LOCK_NOW);
        return;
    }
    m_bLockWaiting = false;
    if (IsModified()) {
        m_pPendingEdit = std::make_unique<PendingEdit>();
        PendingEdit& pending = *m_pPendingEdit;
        pending.state = m_state;
        pending.current = SecretText(m_strCurrentDescription);
        pending.description = TextOf(m_cbDescription.m_hWnd);
        pending.userName = TextOf(::GetDlgItem(m_hWnd, IDC_USER_NAME));
        {
            const SecretText password = TextOf(m_editPassword.m_hWnd);
            pending.password.Keep(
                {reinterpret_cast<const unsigned char*>(password.data()), password.size()});
        }
        pending.hint = TextOf(::GetDlgItem(m_hWnd, IDC_HINT));
        pending.url = TextOf(::GetDlgItem(m_hWnd, IDC_URL));
        pending.comments = TextOf(::GetDlgItem(m_hWnd, IDC_COMMENTS));
    }
    m_lockedState = m_state;
    m_strLockedCurrent = SecretText(m_strCurrentDescription);
    ClearForLock();
    PostMessage(WM_SHOW_UNLOCK);
}

void CKeyfolioDlg::ClearForLock() {
    m_bLocked = true;
    m_editPassword.ForgetClipboard();
    m_session.Close();
    m_pCurrentEntry = nullptr;
    m_strCurrentDescription.clear();
    m_bSettingDescription = true;
    m_cbDescription.ResetContent();
    m_bSettingDescription = false;
    ShowEntry(true);
    // No field keeps an old text to undo back to.
    for (int id : {IDC_USER_NAME, IDC_HINT, IDC_URL, IDC_COMMENTS})
        SendDlgItemMessageW(m_hWnd, id, EM_EMPTYUNDOBUFFER, 0, 0);
    m_editPassword.SendMessage(EM_EMPTYUNDOBUFFER);
    m_state = EntryState::NothingShown;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ::EnableWindow(child, FALSE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CKeyfolioDlg::OnShowUnlock(WPARAM, LPARAM) {
    if (m_bLocked && IsIconic(m_hWnd)) {
        m_bUnlockOnRestore = true;
        return 0;
    }
    m_bUnlockOnRestore = false;
    while (m_bLocked) {
        CSecurityDlg security(m_hWnd);
        security.m_pSession = &m_session;
        security.m_bUnlock = true;
        m_bAskingAgain = true;
        const INT_PTR answer = security.DoModal();
        m_bAskingAgain = false;
        if (answer == IDOK) {
            RestoreAfterUnlock();
            return 0;
        }
        if (EndWhileLocked()) {
            PostMessage(WM_CLOSE);
            return 0;
        }
    }
    return 0;
}

bool CKeyfolioDlg::EndWhileLocked() {
    if (!m_pPendingEdit)
        return true;
    switch (AfxMessageBox(IDS_PROMPT_SAVE, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Saved once the file is open again: the Security dialog asks again,
        // and the program ends after the save.
        m_bEndAfterUnlock = true;
        return false;
    case IDNO:
        m_pPendingEdit.reset();
        return true;
    default:
        return false;
    }
}

void CKeyfolioDlg::RestoreAfterUnlock() {
    m_bLocked = false;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ::EnableWindow(child, TRUE);
    FillDescriptionList();
    const std::string current(m_strLockedCurrent.View());
    m_strLockedCurrent.Wipe();
    if (m_pPendingEdit) {
        const std::unique_ptr<PendingEdit> pending = std::move(m_pPendingEdit);
        m_strCurrentDescription = std::string(pending->current.View());
        m_pCurrentEntry = m_strCurrentDescription.empty()
                              ? nullptr
                              : m_session.Database().FindEntry(m_strCurrentDescription);
        // The texts go back as typed; the state is the edit's, so the change
        // handling the texts cause keeps it.
        m_state = pending->state;
        m_bSettingDescription = true;
        SetTextOf(m_cbDescription.m_hWnd, pending->description);
        m_bSettingDescription = false;
        SetTextOf(::GetDlgItem(m_hWnd, IDC_USER_NAME), pending->userName);
        {
            const SealedSecret::Opened password = pending->password.Open();
            SetTextOf(m_editPassword.m_hWnd,
                      SecretText(std::string_view(reinterpret_cast<const char*>(password.data()),
                                                  password.size())));
        }
        SetTextOf(::GetDlgItem(m_hWnd, IDC_HINT), pending->hint);
        SetTextOf(::GetDlgItem(m_hWnd, IDC_URL), pending->url);
        SetTextOf(::GetDlgItem(m_hWnd, IDC_COMMENTS), pending->comments);
        UpdateData(true);
        ApplyState(pending->state);
    } else if (m_lockedState == EntryState::StoredUnchanged && !current.empty() &&
               (m_pCurrentEntry = m_session.Database().FindEntry(current)) != nullptr) {
        ShowStoredEntry();
    } else if (m_lockedState == EntryState::NothingShown) {
        ShowEntry(true);
        ApplyState(EntryState::NothingShown);
    } else {
        OnNew();
    }
    GotoDlgCtrl(m_cbDescription.m_hWnd);
    if (m_bTellImportNotDone) {
        m_bTellImportNotDone = false;
        AfxMessageBox(IDS_IMPORT_INTERRUPTED, MB_OK | MB_ICONINFORMATION);
    }
    if (m_bEndAfterUnlock) {
        m_bEndAfterUnlock = false;
        if (!IsModified() || SaveEntry(false))
            PostMessage(WM_CLOSE);
    }
}

LRESULT CKeyfolioDlg::OnLockNow(WPARAM, LPARAM) {
    if (!m_bLockWaiting)
        return 0;
    m_bLockFromPost = true;
    Lock();
    m_bLockFromPost = false;
    return 0;
}

LRESULT CKeyfolioDlg::OnTimer(WPARAM timer, LPARAM) {
    if (timer == kLockTimer)
        CheckIdle();
    else if (timer == kOneTimeCodeTimer)
        UpdateOneTimeCode();
    return 0;
}

void CKeyfolioDlg::CheckIdle() {
    if (m_bLocked || !m_session.IsOpen())
        return;
    if (m_bLockWaiting) {
        Lock();
        return;
    }
    const int minutes = LockAfterMinutes();
    if (minutes <= 0)
        return;
    const DWORD idle = m_idleClock ? m_idleClock() : MillisecondsSinceLastInput();
    if (idle >= static_cast<DWORD>(minutes) * 60000u)
        Lock();
}

LRESULT CKeyfolioDlg::OnSessionChange(WPARAM event, LPARAM) {
    if (event == kSessionLock || event == kConsoleDisconnect || event == kRemoteDisconnect)
        Lock();
    return 0;
}

LRESULT CKeyfolioDlg::OnPowerBroadcast(WPARAM event, LPARAM) {
    if (event == kSuspend)
        Lock();
    return TRUE;
}
