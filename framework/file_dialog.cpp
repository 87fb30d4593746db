#include "framework/file_dialog.h"

#include "system_library.h"

#include <commdlg.h>

#include <vector>

namespace {

// The ANSI form of `wide`; false when a character has none (no look-alike is
// put in its place, which would name another file).
bool ToAnsiPath(const wchar_t* wide, std::string& path) {
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) {
        return false;
    }
    std::vector<char> ansi(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi.data(), size, nullptr, &lost);
    if (lost) {
        return false;
    }
    path.assign(ansi.data());
    return true;
}

FileChoice Ask(HWND owner, const FileDialogTexts& texts, DWORD flags, bool save,
               std::string& path) {
    // Room for the long paths the dialog can give.
    std::vector<wchar_t> name(32768, L'\0');
    if (texts.initialName) {
        lstrcpynW(name.data(), texts.initialName, static_cast<int>(name.size()));
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = texts.filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = texts.title;
    dialog.lpstrDefExt = texts.defaultExtension;
    dialog.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // comdlg32.dll is loaded when a file is first asked for, not at start.
    using AskFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
    const auto ask = reinterpret_cast<AskFunction>(
        FindSystemFunction("comdlg32.dll", save ? "GetSaveFileNameW" : "GetOpenFileNameW"));
    if (!ask) {
        return FileChoice::Failed;
    }
    if (!ask(&dialog)) {
        using ErrorFunction = DWORD(WINAPI*)();
        const auto error = reinterpret_cast<ErrorFunction>(
            FindSystemFunction("comdlg32.dll", "CommDlgExtendedError"));
        return error && error() != 0 ? FileChoice::Failed : FileChoice::Cancelled;
    }
    return ToAnsiPath(name.data(), path) ? FileChoice::Chosen : FileChoice::NotInCodePage;
}

} // namespace

FileChoice AskFileToOpen(HWND owner, const FileDialogTexts& texts, std::string& path) {
    return Ask(owner, texts, OFN_FILEMUSTEXIST, false, path);
}

FileChoice AskFileToSave(HWND owner, const FileDialogTexts& texts, std::string& path) {
    return Ask(owner, texts, OFN_OVERWRITEPROMPT, true, path);
}
