// The texts the system hands over in its own form: the command line, and
// the file paths given back to it.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, as UTF-8. Natively they are taken
// as they are (the terminal and locale are UTF-8); on Windows they are read
// from the command line as the system keeps it (UTF-16), so no character is
// lost to the ANSI code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The form of the UTF-8 `path` that the database's file functions take:
// natively the bytes themselves, on Windows the ANSI code page. False when
// the path cannot be written there.
bool SystemPath(const std::string& path, std::string& systemPath);

// The UTF-8 form of a path in the system's form (as SystemPath gives it),
// for messages.
std::string ShownPath(const std::string& systemPath);

// The full path of the UTF-8 `path` (UTF-8): made absolute against the
// current folder, with "." and ".." gone (on Windows as GetFullPathName
// gives it, "\" between the names); `path` itself when the system tells
// none.
std::string FullPath(const std::string& path);

// True when the system's file names are Windows': letter case does not
// count and "/" is "\".
bool WindowsFileNames();

// The line end of the tool's output: LF natively, CR LF on Windows.
const char* OutputLineEnd();
