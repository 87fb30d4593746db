#include "ui/file_protection_dlg.h"

#include "help/context_ids.h"
#include "resource.h"
#include "ui/protection_switch.h"

#include <cstdint>

namespace {

// `value` in decimal with a comma between each group of three digits.
std::string Grouped(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string Counted(std::uint32_t count, const char* one, const char* many) {
    return Grouped(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string KeyDerivationLine(const StrongKdfParameters& kdf) {
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256) {
        if (kdf.iterations == 0)
            return {};
        return "Key: PBKDF2-HMAC-SHA256, " + Counted(kdf.iterations, "round", "rounds") +
               ": OK with strong protection renews it with Argon2id";
    }
    const Argon2idCost& cost = kdf.argon2;
    if (cost.memoryKiB == 0)
        return {};
    const std::string memory = cost.memoryKiB % 1024 == 0 ? Grouped(cost.memoryKiB / 1024) + " MiB"
                                                          : Grouped(cost.memoryKiB) + " KiB";
    return "Key: Argon2id, " + memory + ", " + Counted(cost.passes, "pass", "passes") + ", " +
           Counted(cost.lanes, "lane", "lanes");
}

CFileProtectionDlg::CFileProtectionDlg(KeeperSession& session, HWND parent)
    : CMappedDialog(IDD_FILE_PROTECTION, parent), m_session(session) {}

std::span<const MessageMapEntry<CFileProtectionDlg>> CFileProtectionDlg::MessageMap() {
    static const MessageMapEntry<CFileProtectionDlg> entries[] = {
        OnCommandEntry<CFileProtectionDlg>(IDC_HELP_BUTTON, BN_CLICKED,
                                           &CFileProtectionDlg::OnHelp),
    };
    return entries;
}

BOOL CFileProtectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckFormat(m_session.Format());
    ShowKeyDerivation();
    return FALSE;
}

void CFileProtectionDlg::CheckFormat(FileFormat format) const {
    const int checked =
        format == FileFormat::Strong ? IDC_PROTECTION_STRONG : IDC_PROTECTION_CLASSIC;
    // Clears the buttons in this id range before checking one, so the classic id must not be above
    // the strong id.
    CheckRadioButton(m_hWnd, IDC_PROTECTION_CLASSIC, IDC_PROTECTION_STRONG, checked);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, checked));
}

void CFileProtectionDlg::ShowKeyDerivation() const {
    const std::string line = m_session.Format() == FileFormat::Strong
                                 ? KeyDerivationLine(m_session.KeyDerivation())
                                 : std::string();
    SetDlgItemTextA(m_hWnd, IDC_PROTECTION_KEY, line.c_str());
}

// With neither button checked the answer is Classic, matching the fallback in CheckFormat.
FileFormat CFileProtectionDlg::ChosenFormat() const {
    return IsDlgButtonChecked(m_hWnd, IDC_PROTECTION_STRONG) == BST_CHECKED ? FileFormat::Strong
                                                                            : FileFormat::Classic;
}

void CFileProtectionDlg::OnOK() {
    const FileFormat chosen = ChosenFormat();
    if (m_session.HasProtection(chosen)) {
        EndDialog(IDOK);
        return;
    }
    m_chosen = chosen;
    switch (SwitchFileProtection(m_session, chosen)) {
    case SwitchOutcome::Switched:
        EndDialog(IDOK);
        return;
    case SwitchOutcome::NeedsPassword:
        EndDialog(IDRETRY);
        return;
    case SwitchOutcome::Failed:
        CheckFormat(m_session.Format());
        ShowKeyDerivation();
        return;
    }
}

void CFileProtectionDlg::SwitchNow() {
    if (m_session.HasProtection(m_chosen))
        return;
    SwitchFileProtection(m_session, m_chosen);
}

DWORD CFileProtectionDlg::HelpContext() const {
    return IDH_FILE_PROTECTION;
}
