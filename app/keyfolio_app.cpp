#include "app/keyfolio_app.h"

#include "framework/message_box.h"
#include "resource.h"
#include "ui/default_database_path.h"
#include "ui/keyfolio_dlg.h"

#include <cstdlib>

std::string DataFileFromArguments(int argc, char** argv, const std::string& defaultPath) {
    if (argc > 1 && argv && argv[1])
        return argv[1];
    return defaultPath;
}

bool CKeyfolioApp::InitInstance() {
    // The common controls (the tooltips, the generator's up-down control) are
    // loaded when a window first needs them (framework/common_controls.h).
    if (IsAlreadyRunning()) {
        AfxMessageBox(IDS_ALREADY_RUNNING, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Whatever the executable is called: the one settings file that
    // keyfolio-cli reads too, in the user's application-data folder.
    m_strProfileName = kSettingsFileName;

    CKeyfolioDlg dialog;
    m_pMainWnd = &dialog;
    m_strAppName = LoadResourceString(IDS_APP_TITLE);
    // The default is looked for only when no path is given (in a system
    // folder it asks the shell for the user's Documents folder).
    dialog.m_strDataFile =
        __argc > 1 ? DataFileFromArguments(__argc, __argv, std::string()) : DefaultDatabasePath();
    dialog.Run();
    m_pMainWnd = nullptr;
    return false;
}

bool CKeyfolioApp::IsAlreadyRunning() {
    // Named after the executable; the handle stays open until the process
    // ends, so a copy that starts later finds the mutex.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, m_strAppName.c_str());
    DWORD error = GetLastError();
    if (mutex)
        ReleaseMutex(mutex);
    return error == ERROR_ALREADY_EXISTS;
}
