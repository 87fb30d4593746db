// Launching an entry's URL field through the shell: a web address opens in
// whatever the shell associates with it; a program path, with arguments after
// it, starts that program.
#pragma once

#include <string>

// What the shell is asked to open, and the argument string it is given.
struct LaunchCommand {
    std::string target;
    std::string parameters;
};

// Splits the URL field's text into target and parameters. A text starting
// with "http://" (any letter case) is never split. Otherwise, in a text
// holding a double quote, the target is what lies between the first two
// double quotes and the parameters are everything after the second one (a
// leading blank included); text before the first quote is dropped, and a text
// with a single double quote is not split. A text without double quotes is
// split at its first blank unless that is its first character. A text that is
// not split is the whole target, with empty parameters.
LaunchCommand SplitLaunchCommand(const std::string& url);

// Asks the shell to "open" the split target with its parameters (an empty
// string when there are none), no working directory, shown normally. An empty
// text launches nothing. Whether the shell succeeds is not reported.
void LaunchUrl(const std::string& url);
