#include "ui_test_support.h"

#include "framework/app.h"
#include "resource.h"
#include "tests/windows/test_files.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace ui_test {

void PumpMessages() {
    // The inner loop also takes messages posted by the handlers it runs. No round sleeps, so input
    // that needs time to arrive is not waited for.
    for (int round = 0; round < 3; ++round) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

std::string Text(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    int length = GetWindowTextLengthA(control);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    // The reported length may exceed the real one, so the string is built from the count actually
    // copied. A missing control gives an empty string.
    int got = GetWindowTextA(control, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? got : 0);
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
}

namespace {
// Selection and typed characters must go to the edit inside a combo box, not to the combo box
// itself; other controls are returned unchanged.
HWND EditOf(HWND control) {
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "ComboBox") == 0) {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(control, &info) && info.hwndItem)
            return info.hwndItem;
    }
    return control;
}
} // namespace

void Type(HWND dialog, int id, const std::string& text) {
    HWND edit = EditOf(GetDlgItem(dialog, id));
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // The loop below would send nothing for an empty text and leave the old one standing; one
    // backspace deletes the selection.
    if (text.empty()) {
        SendMessageA(edit, WM_CHAR, VK_BACK, 0);
        return;
    }
    // Unsigned, so that a character such as 0xE9 is sent as 233 and not sign-extended from -23.
    for (unsigned char c : text)
        SendMessageA(edit, WM_CHAR, c, 1);
}

void TypeMasterPassword(HWND security, const std::string& text) {
    Type(security, IDC_SECURITY_PASSWORD, text);
    if (IsWindowVisible(GetDlgItem(security, IDC_SECURITY_CONFIRM)))
        Type(security, IDC_SECURITY_CONFIRM, text);
}

void Click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::vector<std::string> ListItems(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the length is asked first and one byte added
        // for the terminating null.
        int length = static_cast<int>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0));
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        items.emplace_back(buffer.data());
    }
    return items;
}

MessageBoxes::MessageBoxes() {
    test_services::SetMessageBoxHandler([this](const test_services::MessageBoxCall& call) {
        m_calls.push_back(call);
        if (m_answers.empty())
            return IDOK;
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

MessageBoxes::~MessageBoxes() {
    test_services::SetMessageBoxHandler(nullptr);
}

MessageBoxes& MessageBoxes::Answer(int answer) {
    m_answers.push_back(answer);
    return *this;
}

std::vector<UINT> MessageBoxes::Ids() const {
    std::vector<UINT> ids;
    for (const auto& call : m_calls)
        ids.push_back(call.stringId);
    return ids;
}

ModalDialogs::ModalDialogs() {
    test_services::SetDialogOpenedHandler([this](CDialog& dialog) {
        // The wait for a key derivation ends by itself: left alone unless a
        // test drives it.
        if (dialog.TemplateId() == IDD_KEY_WAIT && !m_bDriveKeyWait)
            return;
        m_opened.push_back(dialog.TemplateId());
        if (m_actions.empty()) {
            ++m_unexpected;
            dialog.EndDialog(IDCANCEL);
            return;
        }
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        action(dialog);
    });
}

ModalDialogs::~ModalDialogs() {
    test_services::SetDialogOpenedHandler(nullptr);
}

ModalDialogs& ModalDialogs::Then(Action action) {
    m_actions.push_back(std::move(action));
    return *this;
}

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        char name[MAX_PATH];
        // The process id separates test programs running at once, and the counter separates
        // folders within one. If a name ending in -1 is left from an earlier run, creation fails
        // and -2 is tried.
        std::snprintf(name, sizeof name, "%skeyfolio-test-%lu-%d", base, GetCurrentProcessId(),
                      ++counter);
        if (CreateDirectoryA(name, nullptr)) {
            m_path = name;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    win_test::RemoveFolder(m_path);
}

std::wstring WideText(const std::string& utf8) {
    return win_test::Utf8ToWide(utf8);
}

// The settings file, once the application has taken over any earlier
// settings as its first reading does: what a test clears or writes here is
// not replaced by them afterwards.
std::wstring ProfilePath() {
    AfxGetApp()->GetProfileString("Location", "X", "");
    return WideText(AfxGetApp()->GetProfilePath());
}

void ClearProfileSection(const char* section) {
    WritePrivateProfileStringW(WideText(section).c_str(), nullptr, nullptr, ProfilePath().c_str());
}

void ClearProfileKey(const char* section, const char* key) {
    WritePrivateProfileStringW(WideText(section).c_str(), WideText(key).c_str(), nullptr,
                               ProfilePath().c_str());
}

void WriteProfile(const char* section, const char* key, const char* value) {
    const std::wstring path = ProfilePath();
    // The folder as the program makes it at its first writing.
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    WritePrivateProfileStringW(WideText(section).c_str(), WideText(key).c_str(),
                               WideText(value).c_str(), path.c_str());
}

ScopedProfileValue::ScopedProfileValue(const char* section, const char* key, const char* value)
    : m_section(section), m_key(key) {
    // A default no settings file holds tells a missing key from an empty one.
    const wchar_t kMissing[] = L"\x1F";
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(WideText(section).c_str(), WideText(key).c_str(), kMissing, buffer,
                             1024, ProfilePath().c_str());
    if (std::wstring(buffer) != kMissing) {
        m_previous = buffer;
        m_existed = true;
    }
    WriteProfile(section, key, value);
}

ScopedProfileValue::~ScopedProfileValue() {
    WritePrivateProfileStringW(WideText(m_section).c_str(), WideText(m_key).c_str(),
                               m_existed ? m_previous.c_str() : nullptr, ProfilePath().c_str());
}

std::string ReadProfile(const char* section, const char* key) {
    wchar_t buffer[256] = {};
    GetPrivateProfileStringW(WideText(section).c_str(), WideText(key).c_str(), L"", buffer, 256,
                             ProfilePath().c_str());
    const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

} // namespace ui_test
