// The main window's editing: the description list, the entry shown in the
// fields, New, Save, Cancel and Delete with their checks, the state that
// enables the buttons, the recovery when the file changed or could not be
// read, and the two picture buttons' commands.
#include "ui/save_problem.h"
#include "ui/keyfolio_dlg.h"

#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "resource.h"
#include "ui/edit_wipe.h"
#include "ui/find_dlg.h"
#include "ui/launch_command.h"
#include "ui/passgen_dlg.h"
#include "ui/security_dlg.h"
#include "keeper/entry_rules.h"
#include "ui/trim.h"

namespace {

// The entry fields, in the order they are enabled and disabled, with the
// Generate Password button first.
const int kEntryFields[] = {IDC_GENERATE_PASSWORD, IDC_PASSWORD, IDC_COMMENTS, IDC_HINT, IDC_URL,
                            IDC_USER_NAME};

} // namespace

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
    // Typing into the open list looks it up, as the list itself does.
    if (m_bSettingDescription || m_bListOpen)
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
    case SaveResult::InUse:
        // Said so already; the session holds the entries as the file does,
        // and the texts stay in the window, unsaved, for the next Save.
        ShowSessionEntriesKeepingEdit();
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
    ShowOneTimeCode(m_pCurrentEntry);
    return true;
}

bool CKeyfolioDlg::RecoverFromSave(SaveResult result) {
    // Failed and Refused are each caller's to tell.
    if (result == SaveResult::Failed || result == SaveResult::Refused ||
        !ShowSaveProblem(result, 0))
        return false;
    return SaveNeedsPasswordAgain(result) && AskPasswordAgain();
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
    const bool bFromOpenList = m_bListOpen;
    if (m_bListOpen) {
        // What was typed while the list was open was a search: the box gets
        // back the text it had, so that the question below offers to save
        // only an edit made before.
        m_bListOpen = false;
        SetDescriptionText(m_strTextBeforeList);
    }
    // The list closed on no item: nothing was picked, and what the box shows
    // (perhaps a description being typed) stays as it is.
    if (selection == CB_ERR)
        return;
    if (!ShowPickedEntry(m_cbDescription.GetLBText(selection)) && bFromOpenList) {
        // The pick did not happen (the edit could not be saved, or the user
        // went back to it): the box keeps the edit's description.
        m_strTextBeforeList = m_cbDescription.GetWindowText();
        PostMessage(WM_RESTORE_DESCRIPTION, kRestoreTextBeforeList);
        return;
    }
    PostMessage(WM_RESTORE_DESCRIPTION);
}

bool CKeyfolioDlg::ShowPickedEntry(const std::string& description) {
    if (PromptSave() == IDCANCEL)
        return false;
    // Found after the question: a save may have read the file anew.
    m_strCurrentDescription = description;
    m_pCurrentEntry = m_session.Database().FindEntry(description);
    if (m_pCurrentEntry) {
        ShowEntry(false);
        ApplyState(EntryState::StoredUnchanged);
    } else {
        // An item without an entry: nothing is shown.
        m_strCurrentDescription.clear();
        ShowEntry(true);
        ApplyState(EntryState::NothingShown);
    }
    return true;
}

void CKeyfolioDlg::RunFind() {
    if (m_bLocked || !m_session.IsOpen() || !m_hWnd)
        return;
    std::string chosen;
    {
        CFindDlg find(m_hWnd, m_session.Database());
        // A lock closes the dialog as Close does, and what it chose is gone.
        if (find.DoModal() != IDOK || m_bLocked)
            return;
        chosen = find.ChosenDescription();
    }
    if (!ShowPickedEntry(chosen))
        return;
    // The description box shows the entry's description, its item selected,
    // as after a pick from the list.
    SelectListItem(m_strCurrentDescription);
    SetDescriptionText(m_strCurrentDescription);
}

LRESULT CKeyfolioDlg::OnRestoreDescription(WPARAM wParam, LPARAM) {
    SetDescriptionText(wParam == kRestoreTextBeforeList ? m_strTextBeforeList
                                                        : m_strCurrentDescription);
    return 0;
}

void CKeyfolioDlg::OnDescriptionDropDown() {
    m_strTextBeforeList = m_cbDescription.GetWindowText();
    m_bListOpen = true;
}

void CKeyfolioDlg::OnDescriptionSelectionCancel() {
    if (!m_bListOpen)
        return;
    // Closed without a pick: the search is dropped, the box shows what it
    // showed (once the box has finished with its text).
    m_bListOpen = false;
    PostMessage(WM_RESTORE_DESCRIPTION, kRestoreTextBeforeList);
}

void CKeyfolioDlg::OnDescriptionCloseUp() {
    OnDescriptionSelectionCancel();
}

void CKeyfolioDlg::EnableEntryFields(bool bEnable) {
    for (int id : kEntryFields)
        EnableButton(id, bEnable);
    EnableButton(IDC_LAUNCH, bEnable && !m_strURL.empty());
}

void CKeyfolioDlg::ShowEntry(bool bClear) {
    // The password shown before goes from the field's memory first; the
    // filler that overwrites it is no edit of the entry.
    const bool bWasSetting = m_bSettingDescription;
    m_bSettingDescription = true;
    WipeEditText(m_editPassword.m_hWnd);
    m_bSettingDescription = bWasSetting;
    if (bClear || !m_pCurrentEntry) {
        SetDescriptionText("");
        // Empty already; set all the same for the EN_CHANGE that the
        // window's state follows, as when the field had a text.
        m_editPassword.SetWindowText("");
        m_strUserName.clear();
        m_strHint.clear();
        m_strURL.clear();
        m_strComments.clear();
    } else {
        // Read under one unsealing of the text key; the copies are cleared
        // once shown.
        const EntryTextCopies texts(*m_pCurrentEntry);
        const auto text = [&texts](CInfoEntry::TextIndex index) {
            return std::string(texts.texts[index].View());
        };
        SetDescriptionText(text(CInfoEntry::kDescription));
        SetEditText(m_editPassword.m_hWnd, texts.texts[CInfoEntry::kPassword].c_str());
        m_strUserName = text(CInfoEntry::kUserName);
        m_strHint = text(CInfoEntry::kHint);
        m_strURL = text(CInfoEntry::kUrl);
        m_strComments = text(CInfoEntry::kComments);
    }
    UpdateData(false);
    ShowOneTimeCode(bClear ? nullptr : m_pCurrentEntry);
}

// --- Launch and generator --------------------------------------------------

void CKeyfolioDlg::OnLaunch() {
    UpdateData(true);
    LaunchUrl(m_strURL);
}

void CKeyfolioDlg::OnGeneratePassword() {
    CPassgenDlg generator;
    if (generator.DoModal() == IDOK) {
        // The password replaced goes from the field's memory first; the
        // filler that overwrites it is no edit, the new password is.
        const bool bWasSetting = m_bSettingDescription;
        m_bSettingDescription = true;
        WipeEditText(m_editPassword.m_hWnd);
        m_bSettingDescription = bWasSetting;
        SetEditText(m_editPassword.m_hWnd, generator.m_strPassword.c_str());
    }
    // Back in the field the generator fills, whichever way it closed; a
    // letter typed next goes there, not to a button's access key.
    if (m_editPassword.IsWindowEnabled())
        GotoDlgCtrl(m_editPassword.m_hWnd);
}
