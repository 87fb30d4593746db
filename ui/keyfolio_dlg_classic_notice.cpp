// The main window's notice about a file with classic protection: offered once
// after the login, the switch to strong protection on Yes, the file
// remembered on No with "Don't ask again for this file" ticked.
#include "ui/keyfolio_dlg.h"

#include "framework/app.h"
#include "resource.h"
#include "ui/classic_notice_dlg.h"
#include "ui/classic_notice_settings.h"
#include "ui/protection_switch.h"

#include <vector>

namespace {

// The full path of `path` as the system resolves it now (from the current
// folder for a relative one); `path` itself when it cannot.
std::string FullPath(const std::string& path) {
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::vector<char> full(size);
    const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    return std::string(full.data(), length);
}

} // namespace

void CKeyfolioDlg::OfferStrongProtection() {
    if (m_bClassicNoticeOffered || m_bLocked || !m_session.IsOpen() ||
        m_session.Format() != FileFormat::Classic)
        return;
    m_bClassicNoticeOffered = true;
    const std::string path = FullPath(m_session.Path());
    if (!ClassicNoticeWanted() || ClassicFileSilenced(path))
        return;
    CClassicNoticeDlg notice(m_hWnd, path);
    const INT_PTR answer = notice.DoModal();
    // A lock that closed the notice gave no answer.
    if (m_bLocked)
        return;
    if (answer == IDOK) {
        // As the File Protection dialog switches: when another program
        // changed the file meanwhile, the master password is asked again.
        if (SwitchFileProtection(m_session, FileFormat::Strong) == SwitchOutcome::NeedsPassword &&
            !m_bLocked && AskPasswordAgain() && !m_session.HasProtection(FileFormat::Strong))
            SwitchFileProtection(m_session, FileFormat::Strong);
        if (!m_bLocked)
            ShowSessionEntries();
        return;
    }
    if (notice.m_bDontAskAgain && !SilenceClassicFile(path))
        AfxGetApp()->ReportProfileWriteFailure(IDS_SETTINGS_NOT_SAVED);
}
