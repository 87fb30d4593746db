#include "ui/master_password_field.h"

#include "framework/message_box.h"
#include "resource.h"
#include "ui/edit_wipe.h"

#include <string>

void LimitMasterPasswordField(const CDialog& dialog, int id) {
    SendDlgItemMessageW(dialog.m_hWnd, id, EM_LIMITTEXT, kMasterPasswordFieldLimit, 0);
    // Its wipe then covers what it held, not the whole of its limit.
    WatchEditLength(::GetDlgItem(dialog.m_hWnd, id));
}

bool MasterPasswordFits(const CDialog& dialog, int id, const SecretText& password) {
    if (password.size() <= kMaxMasterPasswordLength)
        return true;
    const std::string limit = std::to_string(kMaxMasterPasswordLength);
    AfxMessageBox(IDS_MASTER_PASSWORD_TOO_LONG, limit.c_str(), MB_OK | MB_ICONEXCLAMATION);
    dialog.GotoDlgCtrl(::GetDlgItem(dialog.m_hWnd, id));
    return false;
}
