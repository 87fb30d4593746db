// The main window's system menu: the items the window adds (About, File
// protection, Lock, Import, Export, Find) and their commands, and the About
// box.
#include "ui/keyfolio_dlg.h"

#include "framework/message_box.h"
#include "resource.h"
#include "ui/about_dlg.h"
#include "ui/file_protection_dlg.h"

// Appends a separator, "&About...", "File &protection...", "&Lock" (with
// Ctrl+L beside it), "&Import...", "&Export..." and "&Find..." (with Ctrl+F
// beside it) to the system menu, and disables Size and
// Maximize (positions 2 and 4), which this window does not offer.
void CKeyfolioDlg::ExtendSystemMenu() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    std::string about = LoadResourceString(IDS_ABOUTBOX);
    if (!about.empty()) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
    }
    std::string protection = LoadResourceString(IDS_FILE_PROTECTION);
    if (!protection.empty())
        AppendMenuA(menu, MF_STRING, IDM_FILE_PROTECTION, protection.c_str());
    std::string lock = LoadResourceString(IDS_LOCK);
    if (!lock.empty())
        AppendMenuA(menu, MF_STRING, IDM_LOCK, lock.c_str());
    std::string import = LoadResourceString(IDS_IMPORT);
    if (!import.empty())
        AppendMenuA(menu, MF_STRING, IDM_IMPORT, import.c_str());
    std::string exportItem = LoadResourceString(IDS_EXPORT);
    if (!exportItem.empty())
        AppendMenuA(menu, MF_STRING, IDM_EXPORT, exportItem.c_str());
    std::string find = LoadResourceString(IDS_FIND);
    if (!find.empty())
        AppendMenuA(menu, MF_STRING, IDM_FIND, find.c_str());
    EnableMenuItem(menu, 2, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
    EnableMenuItem(menu, 4, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
}

LRESULT CKeyfolioDlg::OnSysCommand(WPARAM command, LPARAM parameter) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        RunAboutBox();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_LOCK) {
        Lock();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_IMPORT) {
        ImportCsv();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_EXPORT) {
        ExportCsv();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_FIND) {
        RunFind();
        return 0;
    }
    if ((command & 0xFFF0) == IDM_FILE_PROTECTION) {
        CFileProtectionDlg protection(m_session);
        if (protection.DoModal() == IDRETRY && !m_bLocked && AskPasswordAgain())
            protection.SwitchNow();
        if (!m_bLocked)
            ShowSessionEntries();
        return 0;
    }
    return DefWindowProcA(m_hWnd, WM_SYSCOMMAND, command, parameter);
}

void CKeyfolioDlg::OnAbout() {
    RunAboutBox();
}

void CKeyfolioDlg::RunAboutBox() {
    CAboutDlg about;
    about.DoModal();
}
