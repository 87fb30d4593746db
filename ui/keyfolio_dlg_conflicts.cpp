// The main window's side of conflict copies: found beside the database at
// the login and whenever the window comes to the front, offered, merged.
#include "ui/keyfolio_dlg.h"

#include "file_layer.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "keeper/merge.h"
#include "resource.h"
#include "ui/conflicts_dlg.h"
#include "ui/copy_password_dlg.h"

#include <string>
#include <vector>

namespace {

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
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
    std::vector<std::string> kept;
    for (const ConflictCopy& copy : copies) {
        const std::string name = FileName(copy.path);
        CInfoDatabase other;
        OpenOutcome opened = m_session.OpenOther(copy.path, nullptr, other);
        if (opened == OpenOutcome::WrongPassword) {
            CCopyPasswordDlg ask(m_hWnd, name);
            if (ask.DoModal() != IDOK || m_bLocked) {
                kept.push_back(name);
                continue;
            }
            const CWaitCursor wait;
            opened = m_session.OpenOther(copy.path, ask.m_strPassword.c_str(), other);
        }
        if (opened != OpenOutcome::Opened) {
            kept.push_back(name);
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
            m_session.FileHoldsMerged(other, report) && SystemFileLayer().Remove(copy.path)) {
            ++merged;
            added += static_cast<std::size_t>(report.added);
            keptBeside += report.keptBoth.size();
        } else {
            kept.push_back(name);
        }
    }
    ShowSessionEntries();
    m_offeredCopies.clear();
    for (const ConflictCopy& copy : copies)
        for (const std::string& name : kept)
            if (FileName(copy.path) == name)
                m_offeredCopies.push_back(copy.path);
    if (merged > 0) {
        const std::string what = Counted(merged, "copy", "copies") + ", " +
                                 Counted(added, "entry", "entries") + " added, " +
                                 Counted(keptBeside, "entry", "entries") +
                                 " kept beside an entry of the same description.";
        AfxMessageBox(IDS_CONFLICTS_MERGED, what.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    if (!kept.empty()) {
        std::string list;
        for (const std::string& name : kept)
            list += (list.empty() ? "" : ", ") + name;
        AfxMessageBox(IDS_CONFLICTS_KEPT, (list + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}
