#include "app/keyfolio_app.h"

#include "framework/message_box.h"
#include "resource.h"
#include "ui/keyfolio_dlg.h"

#include <cstdlib>

std::string DataFileFromArguments(int argc, char** argv, const std::string& defaultPath) {
    if (argc > 1 && argv && argv[1])
        return argv[1];
    return defaultPath;
}

BOOL CKeyfolioApp::InitInstance() {
    // The common controls (the tooltips, the generator's up-down control) are
    // loaded when a window first needs them (framework/common_controls.h).
    if (IsAlreadyRunning()) {
        AfxMessageBox(IDS_ALREADY_RUNNING, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    m_pszProfileName = "keyfolio.ini";

    CKeyfolioDlg dialog;
    m_pMainWnd = &dialog;
    m_pszAppName = LoadResourceString(IDS_APP_TITLE);
    dialog.m_strDataFile = DataFileFromArguments(__argc, __argv, dialog.m_strDataFile);
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

BOOL CKeyfolioApp::IsAlreadyRunning() {
    // Named after the executable; the handle stays open until the process
    // ends, so a copy that starts later finds the mutex.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, m_pszAppName.c_str());
    DWORD error = GetLastError();
    if (mutex)
        ReleaseMutex(mutex);
    return error == ERROR_ALREADY_EXISTS;
}
