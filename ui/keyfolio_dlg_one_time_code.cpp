// The main window's one-time code: the current code of the entry shown, when
// its comments hold a secret (keeper/otpauth.h), with the seconds it has
// left, kept up to date by a timer; Ctrl+T and the password field's "Copy
// one-time code" put it on the clipboard with the password's care.
#include "ui/keyfolio_dlg.h"

#include "framework/message_box.h"
#include "keeper/otpauth.h"
#include "resource.h"
#include "scoped_wipe.h"

#include <string>

namespace {

// Often enough that the seconds left never lag by more than half a second.
const UINT kOneTimeCodeMilliseconds = 500;

} // namespace

void CKeyfolioDlg::ShowOneTimeCode(const CInfoEntry* entry) {
    m_oneTimeCodeSource.Wipe();
    if (!m_bLocked && entry != nullptr) {
        std::string comments = entry->Comments();
        TotpParameters parameters;
        std::string error;
        if (FindTotpInComments(comments, parameters, error) != TotpInComments::None)
            m_oneTimeCodeSource = SecretText(comments);
        WipeBuffer(comments);
    }
    UpdateOneTimeCode();
}

void CKeyfolioDlg::UpdateOneTimeCode() {
    HWND label = ::GetDlgItem(m_hWnd, IDC_TOTP_CODE);
    if (label == nullptr)
        return;
    if (m_bLocked || m_oneTimeCodeSource.empty()) {
        KillTimer(m_hWnd, kOneTimeCodeTimer);
        m_oneTimeCodeSource.Wipe();
        ::SetWindowTextA(label, "");
        ::ShowWindow(label, SW_HIDE);
        return;
    }
    const CurrentTotp current = CurrentTotpOf(m_oneTimeCodeSource.View());
    std::string text;
    ScopedWipe wipeText(text);
    if (current.found == TotpInComments::Found) {
        const std::string seconds = std::to_string(current.secondsLeft);
        text = FormatMessageText(LoadResourceString(IDS_TOTP_CODE).c_str(), current.code.c_str(),
                                 seconds.c_str());
    } else {
        text = LoadResourceString(IDS_TOTP_MALFORMED);
    }
    char shown[128] = {};
    ::GetWindowTextA(label, shown, sizeof shown);
    if (text != shown)
        ::SetWindowTextA(label, text.c_str());
    SecureZero(shown, sizeof shown);
    ::ShowWindow(label, SW_SHOWNA);
    SetTimer(m_hWnd, kOneTimeCodeTimer, kOneTimeCodeMilliseconds, nullptr);
}

bool CKeyfolioDlg::HasOneTimeCode() const {
    return !m_bLocked && !m_oneTimeCodeSource.empty();
}

void CKeyfolioDlg::CopyOneTimeCode() {
    if (m_bLocked || !m_session.IsOpen())
        return;
    if (m_oneTimeCodeSource.empty()) {
        AfxMessageBox(IDS_TOTP_NONE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CurrentTotp current = CurrentTotpOf(m_oneTimeCodeSource.View());
    if (current.found != TotpInComments::Found) {
        AfxMessageBox(IDS_TOTP_REFUSED, current.error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_editPassword.CopySecret(current.code.View());
    UpdateOneTimeCode();
}
