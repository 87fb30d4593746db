#include "ui/protection_switch.h"

#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "resource.h"

SwitchOutcome SwitchFileProtection(KeeperSession& session, FileFormat format) {
    SaveReport report;
    {
        // A strong key takes a moment to derive.
        const CWaitCursor wait;
        report = session.SwitchProtection(format);
    }
    switch (report.result) {
    case SaveResult::Saved:
        AfxMessageBox(format == FileFormat::Strong ? IDS_NOW_STRONG : IDS_NOW_CLASSIC,
                      MB_OK | MB_ICONINFORMATION);
        return SwitchOutcome::Switched;
    case SaveResult::OtherPassword:
        AfxMessageBox(IDS_CHANGED_OTHER_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::NeedsPassword;
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
        AfxMessageBox(IDS_CHANGED_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::NeedsPassword;
    case SaveResult::Busy:
        AfxMessageBox(IDS_FILE_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::Failed;
    case SaveResult::InUse:
        AfxMessageBox(IDS_FILE_IN_USE, MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::Failed;
    default:
        // Nothing is lost: the file stays as it was, in its protection.
        AfxMessageBox(IDS_SWITCH_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::Failed;
    }
}
