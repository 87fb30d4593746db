// The window tests' stand-in for the WinHelp engine, through the tests'
// system services (test_services.h).
#pragma once

#include "support/test_services.h"

#include <windows.h>

#include <string>
#include <vector>

namespace ui_test {

// While it lives, takes WinHelp's place: records the help files and the
// contexts asked for, in the order asked, and answers whether the engine
// started.
class WinHelpCalls {
  public:
    explicit WinHelpCalls(bool engineStarts = true) {
        test_services::SetHelpHandler([this, engineStarts](const std::string& file, DWORD context) {
            files.push_back(file);
            contexts.push_back(context);
            return engineStarts;
        });
    }
    ~WinHelpCalls() { test_services::SetHelpHandler(nullptr); }
    WinHelpCalls(const WinHelpCalls&) = delete;
    WinHelpCalls& operator=(const WinHelpCalls&) = delete;

    std::vector<std::string> files;
    std::vector<DWORD> contexts;
};

} // namespace ui_test
