// The application: refuses to run beside a running copy of the same
// executable, names the settings file and the title, takes the database path
// from the command line and runs the main window for the program's whole life.
#pragma once

#include "framework/app.h"

#include <string>

class CKeyfolioApp : public CWinApp {
  public:
    // Runs the program; always FALSE, so no message loop of its own follows.
    bool InitInstance() override;

    // TRUE when a copy started from an executable of the same name runs.
    bool IsAlreadyRunning();
};

// The database path: the first argument when there is one (taken unchanged),
// otherwise `defaultPath`. Further arguments are ignored.
std::string DataFileFromArguments(int argc, char** argv, const std::string& defaultPath);
