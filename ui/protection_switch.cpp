#include "ui/protection_switch.h"

#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "resource.h"
#include "ui/save_problem.h"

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
    default: {
        // Nothing is lost: the file stays as it was, in its protection.
        const UINT message = SaveProblemMessage(report.result, IDS_SWITCH_FAILED);
        AfxMessageBox(message != 0 ? message : IDS_SWITCH_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return SaveNeedsPasswordAgain(report.result) ? SwitchOutcome::NeedsPassword
                                                     : SwitchOutcome::Failed;
    }
    }
}
