#include "ui/passgen_dlg.h"

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "help/context_ids.h"
#include "passgen/passgen.h"
#include "keeper/passgen_rules.h"
#include "resource.h"
#include "ui/edit_wipe.h"

namespace {

const int kMinLength = kPassgenMinLength;
const int kMaxLength = kPassgenMaxLength;
const int kMaxPasswordChars = 50;
const int kLengthTypingLimit = 2;

// The message that tells why no password was made.
UINT MessageFor(PassgenResult result) {
    switch (result) {
    case PassgenResult::NoTypeChosen:
        return IDS_NEED_TYPE;
    case PassgenResult::NoCaseChosen:
        return IDS_NEED_CASE;
    case PassgenResult::RandomFailed:
    case PassgenResult::Generated:
        break;
    }
    return IDS_RANDOM_FAILED;
}

} // namespace

CPassgenDlg::CPassgenDlg(HWND parent) : CMappedDialog<CPassgenDlg>(IDD_PASSGEN, parent) {}

std::span<const MessageMapEntry<CPassgenDlg>> CPassgenDlg::MessageMap() {
    static const MessageMapEntry<CPassgenDlg> entries[] = {
        OnCommandEntry(IDC_GENERATE, BN_CLICKED, &CPassgenDlg::OnGenerate),
        OnCommandEntry<CPassgenDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CPassgenDlg::OnHelp),
    };
    return entries;
}

void CPassgenDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_PASSGEN_SPIN, m_spinLength);
    DDX_Check(dx, IDC_PASSGEN_LETTERS, m_nLetters);
    DDX_Check(dx, IDC_PASSGEN_LOWER, m_nLower);
    DDX_Text(dx, IDC_PASSGEN_RESULT, m_strPassword);
    // A check directly follows the exchange of its own field, since a refusal concerns the control
    // exchanged last.
    DDV_MaxChars(dx, m_strPassword, kMaxPasswordChars);
    DDX_Check(dx, IDC_PASSGEN_NUMBERS, m_nNumbers);
    DDX_Check(dx, IDC_PASSGEN_SYMBOLS, m_nSymbols);
    DDX_Check(dx, IDC_PASSGEN_UPPER, m_nUpper);
    DDX_Text(dx, IDC_PASSGEN_LENGTH, m_nLength);
    DDV_MinMaxInt(dx, m_nLength, kMinLength, kMaxLength);
    DDX_Radio(dx, IDC_PASSGEN_LETTER, m_nStartsWith);
}

BOOL CPassgenDlg::OnInitDialog() {
    // The result field only shows what the generator made; its limit tells
    // WipeEditText how much the field can have held.
    SendDlgItemMessageW(m_hWnd, IDC_PASSGEN_RESULT, EM_LIMITTEXT, kMaxPasswordChars, 0);
    CWinApp* app = AfxGetApp();
    // Read by the rules keyfolio-cli reads them by.
    const PassgenSettings stored =
        ReadPassgenSettings([app](const char* section, const char* key, int defaultValue) {
            return static_cast<int>(app->GetProfileInt(section, key, defaultValue));
        });
    m_nLength = stored.Length;
    m_nStartsWith = stored.StartsWith;
    m_nUpper = stored.Upper;
    m_nLower = stored.Lower;
    m_nLetters = stored.Letters;
    m_nNumbers = stored.Numbers;
    m_nSymbols = stored.Symbols;

    SendDlgItemMessageA(m_hWnd, IDC_PASSGEN_LENGTH, EM_LIMITTEXT, kLengthTypingLimit, 0);
    CDialog::OnInitDialog();
    m_spinLength.SetRange(kMinLength, kMaxLength);
    return TRUE;
}

void CPassgenDlg::OnGenerate() {
    if (!UpdateData(true))
        return;
    const PassgenSettings settings{m_nLength,  m_nStartsWith, m_nUpper,  m_nLower,
                                   m_nLetters, m_nNumbers,    m_nSymbols};
    SecretText password;
    const std::unique_ptr<RandomSource> source = MakeRandomSource();
    const PassgenResult result = GeneratePassword(settings, *source, password);
    if (result != PassgenResult::Generated) {
        AfxMessageBox(MessageFor(result), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strPassword = password;
    // The password shown before goes from the field's memory too.
    ReplaceEditText(::GetDlgItem(m_hWnd, IDC_PASSGEN_RESULT), m_strPassword.c_str());
    UpdateData(false);
    m_btnOK.EnableWindow(TRUE);
}

DWORD CPassgenDlg::HelpContext() const {
    return IDH_GENERATOR;
}

void CPassgenDlg::OnDestroy() {
    m_nLength = static_cast<int>(GetDlgItemInt(m_hWnd, IDC_PASSGEN_LENGTH, nullptr, TRUE));
    if (m_nLength < kMinLength) {
        m_nLength = kMinLength;
        SetDlgItemInt(m_hWnd, IDC_PASSGEN_LENGTH, static_cast<UINT>(m_nLength), TRUE);
    }
    UpdateData(true); // a failed read has been reported; what was read is saved

    CWinApp* app = AfxGetApp();
    const PassgenSettings shown{m_nLength,  m_nStartsWith, m_nUpper,  m_nLower,
                                m_nLetters, m_nNumbers,    m_nSymbols};
    bool saved = true;
    for (const PassgenSettingRule& rule : PassgenSettingRules())
        saved = app->WriteProfileInt(kPassgenSection, rule.key, shown.*rule.setting) && saved;
    if (!saved)
        app->ReportProfileWriteFailure(IDS_SETTINGS_NOT_SAVED);
    // What OK took is in m_strPassword; the field keeps nothing of it.
    WipeEditText(::GetDlgItem(m_hWnd, IDC_PASSGEN_RESULT));
    CDialog::OnDestroy();
}

std::unique_ptr<RandomSource> CPassgenDlg::MakeRandomSource() const {
    return std::make_unique<SystemRandomSource>();
}
