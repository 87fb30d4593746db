#include "ui/launch_command.h"

#include "framework/system_services.h"

#include <windows.h>

namespace {

// Whether `text` starts with `prefix` (lower-case ASCII), ignoring letter case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t at = 0;
    for (; prefix[at]; ++at) {
        if (at >= text.size())
            return false;
        char c = text[at];
        // Folds only A to Z, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[at])
            return false;
    }
    return true;
}

} // namespace

LaunchCommand SplitLaunchCommand(const std::string& url) {
    LaunchCommand command{url, std::string()};
    if (StartsWithNoCase(url, "http://"))
        return command;

    size_t firstQuote = url.find('"');
    if (firstQuote != std::string::npos) {
        size_t secondQuote = url.find('"', firstQuote + 1);
        if (secondQuote != std::string::npos) {
            // For "C:\My App\a.exe" -x, quotes included, the target is C:\My App\a.exe and the
            // parameters are -x with its leading blank.
            command.target = url.substr(firstQuote + 1, secondQuote - firstQuote - 1);
            command.parameters = url.substr(secondQuote + 1);
        }
        return command;
    }

    size_t blank = url.find(' ');
    // A blank at index 0 would give an empty target.
    if (blank != std::string::npos && blank > 0) {
        command.target = url.substr(0, blank);
        command.parameters = url.substr(blank + 1);
    }
    return command;
}

void LaunchUrl(const std::string& url) {
    if (url.empty())
        return;
    LaunchCommand command = SplitLaunchCommand(url);
    Services().ShellExecuteFile(nullptr, "open", command.target.c_str(), command.parameters.c_str(),
                                nullptr, SW_SHOWNORMAL);
}
