#include "ui/save_problem.h"

#include "framework/message_box.h"
#include "resource.h"

UINT SaveProblemMessage(SaveResult result, UINT failed) {
    switch (result) {
    case SaveResult::Saved:
    case SaveResult::NothingToSave:
        return 0;
    case SaveResult::OtherPassword:
        return IDS_CHANGED_OTHER_PASSWORD;
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
        return IDS_CHANGED_UNREADABLE;
    case SaveResult::Busy:
        return IDS_FILE_BUSY;
    case SaveResult::InUse:
        return IDS_FILE_IN_USE;
    case SaveResult::Refused:
    case SaveResult::Failed:
        break;
    }
    return failed;
}

bool SaveNeedsPasswordAgain(SaveResult result) {
    return result == SaveResult::OtherPassword || result == SaveResult::Damaged ||
           result == SaveResult::CannotRead;
}

bool ShowSaveProblem(SaveResult result, UINT failed) {
    const UINT message = SaveProblemMessage(result, failed);
    if (message == 0)
        return false;
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return true;
}
