// The main window's side of conflict copies: found beside the database at
// the login and whenever the window comes to the front, offered, merged.
#include "ui/keyfolio_dlg.h"

#include "file_layer.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "keeper/bounded_list.h"
#include "keeper/merge.h"
#include "resource.h"
#include "transfer/import_summary.h"
#include "ui/conflicts_dlg.h"
#include "ui/copy_password_dlg.h"

#include <string>
#include <vector>

namespace {

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void CKeyfolioDlg::OfferConflictMerge() {
    if (m_bLocked || !m_session.IsOpen() || IsModified())
        return;
    const std::vector<ConflictCopy> copies =
        FindConflictCopies(SystemFileLayer(), m_session.Path());
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const ConflictCopy& copy : copies) {
        paths.push_back(copy.path);
        names.push_back(FileName(copy.path));
    }
    // Asked once for each set of copies: Not now holds until another comes.
    if (copies.empty() || paths == m_offeredCopies)
        return;
    m_offeredCopies = paths;
    CConflictsDlg offer(m_hWnd, names);
    if (offer.DoModal() != IDOK || m_bLocked)
        return;

    std::size_t added = 0, keptBeside = 0, merged = 0;
    std::vector<std::string> kept, keptPaths;
    for (const ConflictCopy& copy : copies) {
        const std::string name = FileName(copy.path);
        const auto keep = [&] {
            kept.push_back(name);
            keptPaths.push_back(copy.path);
        };
        CInfoDatabase other;
        OpenOutcome opened;
        {
            // A strong copy's key is derived first under the master password.
            const CWaitCursor wait;
            opened = m_session.OpenOther(copy.path, nullptr, other);
        }
        // Asked for the copy's own master password until it opens or the
        // user skips the copy, as a login asks.
        bool bSkipped = false;
        while (opened == OpenOutcome::WrongPassword) {
            CCopyPasswordDlg ask(m_hWnd, name);
            if (ask.DoModal() != IDOK || m_bLocked) {
                bSkipped = true;
                break;
            }
            {
                const CWaitCursor wait;
                opened = m_session.OpenOther(copy.path, ask.m_strPassword.c_str(), other);
            }
            if (opened == OpenOutcome::WrongPassword)
                AfxMessageBox(IDS_WRONG_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        }
        if (bSkipped) {
            keep();
            continue;
        }
        if (opened != OpenOutcome::Opened) {
            keep();
            continue;
        }
        MergeReport report;
        SaveReport saved;
        do {
            const CWaitCursor wait;
            saved = m_session.Merge(other, copy.origin, report);
        } while (RecoverFromSave(saved.result));
        // Removed only once the file, read back, holds all of the copy.
        if ((saved.result == SaveResult::Saved || saved.result == SaveResult::NothingToSave) &&
            m_session.FileHoldsMerged(other, report) &&
            RemoveConflictCopy(SystemFileLayer(), copy.path)) {
            ++merged;
            added += static_cast<std::size_t>(report.added);
            keptBeside += report.keptBoth.size();
        } else {
            keep();
        }
    }
    ShowSessionEntries();
    // The copies that stay are offered again only when another comes.
    m_offeredCopies = keptPaths;
    if (merged > 0) {
        const std::string what = CountedText(merged, "copy", "copies") + ", " +
                                 CountedText(added, "entry", "entries") + " added, " +
                                 CountedText(keptBeside, "entry", "entries") +
                                 " kept beside an entry of the same description.";
        AfxMessageBox(IDS_CONFLICTS_MERGED, what.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    if (!kept.empty()) {
        const std::string list = BoundedList(kept, kShownFiles);
        AfxMessageBox(IDS_CONFLICTS_KEPT, (list + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}
