// The main window: one entry at a time in six fields beside a column of
// command buttons. Its keeper session (m_session) holds the file and its
// entries; the window asks for the master password once it has come up,
// and lets the user create, edit, save, cancel and delete entries, find
// them, launch an entry's URL, copy its one-time code and generate
// passwords. It acts on the session and tells the user what came of it.
#pragma once

#include "keeper/keeper_session.h"
#include "framework/dialog.h"
#include "help/context_ids.h"
#include "sealed_secret.h"
#include "ui/entry_state.h"
#include "ui/password_edit.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CSecurityDlg;

// Posted by the main window to itself, both parameters 0.
constexpr UINT WM_RESTORE_DESCRIPTION = WM_USER + 100;
// WM_RESTORE_DESCRIPTION's wParam: the text the box had when its list opened
// (0: the description of the entry shown).
constexpr WPARAM kRestoreTextBeforeList = 1;
constexpr UINT WM_SHOW_LOGIN = WM_USER + 200;
constexpr UINT WM_REFRESH_FILE = WM_USER + 201;
constexpr UINT WM_SHOW_UNLOCK = WM_USER + 202;
// Posted when the lock had to answer a question first: it comes once the
// code that asked has returned.
constexpr UINT WM_LOCK_NOW = WM_USER + 203;

class CKeyfolioDlg : public CMappedDialog<CKeyfolioDlg> {
  public:
    // Loads the icon and names the default database file; creates no window.
    explicit CKeyfolioDlg(HWND parent = nullptr);
    ~CKeyfolioDlg() override;

    static std::span<const MessageMapEntry<CKeyfolioDlg>> MessageMap();

    // Runs the window modally as the program's main window, the master
    // password asked for first: the Security dialog comes up at once, where
    // it will sit over the window, and the window is made behind it, disabled
    // while the dialog runs (as WM_SHOW_LOGIN runs it otherwise). Then as
    // DoModal: the value the window ends with.
    INT_PTR Run();

    bool PreTranslateMessage(MSG* message) override;

    // Locks the window, once logged in: every window it opened (About box,
    // generator, File Protection) closes, the database is closed and every
    // secret in it cleared, the fields and the list are emptied, every
    // control is disabled, a password the program put on the clipboard comes
    // off it (when nothing else was copied since), and the Security dialog
    // comes up over the window to unlock it. An edit that was pending is kept
    // (its texts the only ones kept while locked) and is back, unsaved, after
    // the unlock; the entry that was shown is shown again. While a message
    // box is up the lock waits for it to go. Does nothing when locked already
    // or before the login.
    void Lock();
    bool IsLocked() const { return m_bLocked; }
    // The system menu's Import...: asks about a pending edit, lets the user
    // choose a CSV export (the system's Open dialog), reads it, asks in the
    // Import dialog what a row whose description is held already does, adds
    // the rows to the file as it is now in one save, shows the list as the
    // file holds it and the Import Summary.
    void ImportCsv();
    // The system menu's Export...: asks about a pending edit, warns that the
    // file will hold every password in the clear, lets the user choose where
    // (the system's Save As dialog), and writes every entry of the file as it
    // is now to it as CSV.
    void ExportCsv();
    // Looks beside the database for conflict copies that sync programs left;
    // when there are some not offered before in this run, offers to merge
    // them (the Conflict Copies dialog) and merges them on Merge: each copy
    // that does not open under the master password asks for its own; each
    // merged copy is removed once the file, read back, holds all of it; a
    // message says what was merged and which copies stay.
    void OfferConflictMerge();
    // Ctrl+F and the system menu's Find...: the Find dialog over the window;
    // the entry chosen there is shown as a pick from the description list
    // shows it (a pending edit offered for saving first). Does nothing while
    // locked or before the login.
    void RunFind();
    // After the first login of the run to a file with classic protection,
    // unless [Security] ClassicNotice is 0 or the file is in [ClassicFiles]:
    // the Classic Protection notice. Yes switches the file to strong
    // protection as the File Protection dialog does (the master password
    // asked again when another program changed the file meanwhile); No keeps
    // it classic, and with "Don't ask again for this file" ticked appends its
    // full path to [ClassicFiles] (a failed writing reported once,
    // IDS_SETTINGS_NOT_SAVED). Offered at most once in a run, never after an
    // unlock; a lock that closes it leaves the file and the settings alone.
    void OfferStrongProtection();
    // What the window's timer does every few seconds: a lock that waited for
    // a message box, and the lock after LockAfterMinutes without input.
    void CheckIdle();
    // The one-time code (keyfolio_dlg_one_time_code.cpp). Shows the code
    // of `entry` (the stored entry shown; null: none), when its comments
    // hold a secret, and the seconds it has left, in IDC_TOTP_CODE, kept
    // current by a timer; hides it when there is none or while locked.
    void ShowOneTimeCode(const CInfoEntry* entry);
    // Ctrl+T and the password field's "Copy one-time code": the current code
    // on the clipboard as a copied password goes (the same clearing);
    // a message says why when the entry has none or its secret is
    // malformed. Nothing while locked.
    void CopyOneTimeCode();
    bool HasOneTimeCode() const;
    static constexpr UINT_PTR kOneTimeCodeTimer = 3;
    // Milliseconds since the computer's last keyboard or mouse input; a test
    // puts a clock of its own here.
    std::function<DWORD()> m_idleClock;
    // Milliseconds an import runs before the Importing window shows its
    // progress and Cancel; a test puts 0 here.
    DWORD m_nImportProgressDelay = 500;

    // The database file, through the keeper session that every change goes
    // through; what it holds may be replaced by each of its operations.
    KeeperSession m_session;
    // The entry shown, in the session's database; found again after every
    // operation of the session.
    const CInfoEntry* m_pCurrentEntry = nullptr;
    // The workflow state; the controls follow it (ApplyState).
    EntryState m_state = EntryState::NothingShown;
    std::string m_strCurrentDescription;
    CToolTipCtrl m_toolTip;
    std::string m_strDataFile;
    CComboBox m_cbDescription;
    CButton m_btnGenerate;
    CPasswordEdit m_editPassword;
    CButton m_btnLaunch;
    CStatic m_picComments;
    CStatic m_picCredentials;
    CStatic m_picDescription;
    std::string m_strComments;
    std::string m_strHint;
    std::string m_strURL;
    std::string m_strUserName;
    HICON m_hIcon = nullptr; // the window's icon as shown: m_hScaledIcon once the window is made

    // Offers to save unsaved changes (IDS_PROMPT_SAVE): IDYES when they were
    // stored, IDNO when there were none or the user dropped them, IDCANCEL
    // when the caller must stop.
    int PromptSave();
    // True from New until the new entry is saved or cancelled.
    bool IsNewEntry() const;
    // True from the first change of a field until the entry is saved,
    // cancelled or replaced by another.
    bool IsModified() const;
    // Stores the fields as the current entry and writes the file; `bSelect`
    // selects the saved description in the list. True when stored.
    bool SaveEntry(bool bSelect);
    // False, after IDS_CHARACTERS_NOT_STORABLE naming the first field whose
    // text the active code page cannot hold (that field then has the focus);
    // true when all fit.
    bool FieldsFitCodePage();
    // Sets the workflow state and enables the controls as it says.
    void ApplyState(EntryState state);
    void EnableEntryFields(bool bEnable);
    // True empties the fields; false loads them from the current entry.
    void ShowEntry(bool bClear);

    void OnFieldChange();
    void OnNew();
    void OnSave();
    void OnCancelEntry();
    void OnDelete();
    void OnSelectDescription();
    // The description's list opens and closes: what is typed while it is
    // open looks up the list and is no edit of the entry shown.
    void OnDescriptionDropDown();
    void OnDescriptionSelectionCancel();
    void OnDescriptionCloseUp();
    void OnLaunch();
    void OnGeneratePassword();
    void OnAbout();
    LRESULT OnRestoreDescription(WPARAM, LPARAM);
    LRESULT OnShowLogin(WPARAM, LPARAM);
    // Coming to the front (WM_ACTIVATE, see OnMessage): the file is read
    // again when it changed meanwhile and no edit is pending.
    LRESULT OnRefreshFile(WPARAM, LPARAM);
    LRESULT OnShowUnlock(WPARAM, LPARAM);
    LRESULT OnLockNow(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM timer, LPARAM);
    // Windows locked the session or switched the user away from it.
    LRESULT OnSessionChange(WPARAM event, LPARAM);
    // The computer is about to suspend.
    LRESULT OnPowerBroadcast(WPARAM event, LPARAM);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    LRESULT OnSysCommand(WPARAM command, LPARAM parameter);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);

  protected:
    // The description box takes the focus when the control that has it is
    // disabled (after Save, Cancel and Delete).
    int FocusHomeId() const override;
    // The Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override { return IDH_MAIN_WINDOW; }
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // Behind the Security dialog shown ahead (Run): runs it now, before any
    // message that waits for it is taken from the queue.
    void OnModalStart() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

  private:
    void PlaceWindow();
    // The saved position of a window of `size` when the window opens there
    // (see PlaceWindow); none when it opens centred.
    std::optional<POINT> SavedPosition(SIZE size) const;
    // Where PlaceWindow puts a window of `size`, centred in the main screen's
    // work area when there is no saved position to use.
    RECT PlannedRect(SIZE size) const;
    // Shows the window, placed, just behind the Security dialog shown ahead
    // of it, without taking the activation; the dialog is centred over it.
    void ShowBehindLogin();
    void ExtendSystemMenu();
    // The pictures and the window's icon at the size nearest to the window's
    // display scale; again when the window moves to another scale.
    void ShowPictures();
    void ShowIcon();
    void OnDpiChanged() override;
    void CreateToolTips();
    void RunAboutBox();
    std::string DescriptionText() const;
    // Sets the description box's text (or rebuilds its list) without the
    // change handling that the user's own edits get.
    void SetDescriptionText(const std::string& text);
    void FillDescriptionList();
    // The list item whose text is exactly `text`, or CB_ERR. The box's own
    // searches ignore letter case and take some different texts as equal
    // (a sharp s and "ss", a soft hyphen and none), which the database
    // keeps apart.
    int FindListItem(const std::string& text) const;
    // Selects the list item whose text is exactly `text` (none when there is
    // none), without the change handling.
    void SelectListItem(const std::string& text);
    // A pick of the entry `description`, from the list or from Find: offers
    // to save a pending edit (PromptSave), then shows the entry (nothing when
    // it is not held). False, with nothing changed, when the edit stays.
    bool ShowPickedEntry(const std::string& description);
    // Shows m_pCurrentEntry, which must be set, as the stored entry shown:
    // its texts, its list item selected, nothing changed.
    void ShowStoredEntry();
    void EnableButton(int id, bool enable) const;
    // After a session operation that could not read the file (another master
    // password now, damaged, unreadable) or lock it: says so, and for the
    // first three asks for the master password again (Security dialog).
    // True when the operation may be tried again.
    bool RecoverFromSave(SaveResult result);
    // The Security dialog over the running window; true on its OK, with the
    // list filled from what it opened.
    bool AskPasswordAgain();
    // The description list filled again from the session, the shown entry
    // found again in it (or nothing shown when it is gone).
    void ShowSessionEntries();
    // The same while an edit is pending: the list only, the fields as typed.
    void ShowSessionEntriesKeepingEdit();

    std::vector<HBITMAP> m_mappedBitmaps;
    HICON m_hStandardIcon = nullptr; // the program's icon at the standard size (shared)
    HICON m_hScaledIcon = nullptr;   // its image for the window's scale, the window's own
    // The Security dialog shown ahead of the window (Run) until it runs.
    std::unique_ptr<CSecurityDlg> m_pLogin;
    bool m_bSettingDescription = false;
    // True while the description's list is open, with the box's text as it
    // was when it opened (put back when the list closes).
    bool m_bListOpen = false;
    std::string m_strTextBeforeList;
    // Set while the Security dialog asks again, so that the activations it
    // causes read nothing.
    bool m_bAskingAgain = false;

    // The lock (keyfolio_dlg_lock.cpp).
    // The texts of an edit pending when the lock came, kept until the unlock
    // or the end.
    struct PendingEdit {
        EntryState state = EntryState::NothingShown;
        SecretText current; // the description of the entry being edited
        SecretText description, userName, hint, url, comments;
        // The password field's text, sealed while the window is locked.
        SealedSecret password;
    };
    // After the login: the idle timer and the session's notifications.
    void WatchForLock();
    // Closes the windows this window opened, each as its Cancel does. False
    // when a message box or a system dialog was among them: those are
    // answered, and the caller waits for the code that asked to return.
    bool CloseOwnedWindows();
    // Empties and disables everything; the secrets go.
    void ClearForLock();
    // After the Security dialog opened the file again: the controls back,
    // the entry or the pending edit shown again.
    void RestoreAfterUnlock();
    // Cancel in the Security dialog of a locked window: true when the program
    // is to end (after asking about a pending edit).
    bool EndWhileLocked();
    // The conflict copies last offered, so that Not now is not asked again
    // until another copy appears.
    std::vector<std::string> m_offeredCopies;
    // The notice about a classic file has had its one chance in this run.
    bool m_bClassicNoticeOffered = false;
    bool m_bLocked = false;
    bool m_bLockWaiting = false;
    bool m_bLockFromPost = false; // set while WM_LOCK_NOW runs the lock
    // Set when Yes to saving a pending edit at a locked window's Cancel asks
    // for the master password again: the program ends after the save.
    bool m_bEndAfterUnlock = false;
    // Set when the lock came while the window was minimised: the Security
    // dialog comes when the window is restored, not over the desktop.
    bool m_bUnlockOnRestore = false;
    EntryState m_lockedState = EntryState::NothingShown;
    bool m_bWatching = false;
    std::unique_ptr<PendingEdit> m_pPendingEdit;
    SecretText m_strLockedCurrent;
    // The comments of the entry shown while they hold a one-time code's
    // secret (a copy, so the timer never reads an entry a session operation
    // replaced); empty otherwise and while locked.
    SecretText m_oneTimeCodeSource;
    // The label and its timer from m_oneTimeCodeSource.
    void UpdateOneTimeCode();
    // The import (keyfolio_dlg_transfer.cpp). Set while its rows are read
    // and imported: a lock that comes meanwhile waits, and stops the import.
    bool m_bImporting = false;
    bool m_bLockAfterImport = false;
    // Set when a lock stopped an import: said after the unlock.
    bool m_bTellImportNotDone = false;
    // True when the lock is due: asked for meanwhile, or after `minutes` of
    // idle time (LockAfterMinutes, 0 never).
    bool ImportMustStop(int minutes) const;
    // After an import was stopped (Cancel, or the lock) with nothing
    // imported: says so, or locks and says so after the unlock.
    void EndStoppedImport(bool bLock);
};
