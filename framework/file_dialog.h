// The system's Open and Save As dialogs, for one file each time. The path
// chosen comes back in the ANSI code page, the form the program's files are
// opened in.
#pragma once

#include <windows.h>

#include <string>

enum class FileChoice {
    Chosen,
    Cancelled,
    // The name chosen holds characters the ANSI code page cannot write.
    NotInCodePage,
    // The dialog could not be shown.
    Failed,
};

struct FileDialogTexts {
    const wchar_t* title;
    // Pairs of a shown name and its patterns, each ending with a zero, the
    // whole ending with one more: L"CSV files (*.csv)\0*.csv\0".
    const wchar_t* filter;
    // The extension added to a name typed without one (Save As), or null.
    const wchar_t* defaultExtension = nullptr;
    // The name first shown in the name box (Save As), or null.
    const wchar_t* initialName = nullptr;
};

// The Open dialog owned by `owner`: only an existing file can be chosen.
FileChoice AskFileToOpen(HWND owner, const FileDialogTexts& texts, std::string& path);

// The Save As dialog owned by `owner`: a file that exists is replaced only
// once the user has said so in the dialog.
FileChoice AskFileToSave(HWND owner, const FileDialogTexts& texts, std::string& path);
