#include "support/file_dialog_driver.h"

#include <vector>

namespace ui_test {

namespace {

FileDialogDriver* g_driver = nullptr;

struct Search {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK Look(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    if (IsWindowVisible(window) && *search->caption == caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The edit control of the dialog's file name box: a combo box's edit in the
// Explorer-style dialog, a plain edit in older ones.
HWND NameBox(HWND dialog) {
    const int ids[] = {0x47C, 0x480}; // cmb13, edt1
    for (int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (!control || !IsWindowVisible(control))
            continue;
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        if (lstrcmpiW(className, L"Edit") == 0)
            return control;
        HWND inner = FindWindowExW(control, nullptr, L"ComboBox", nullptr);
        HWND edit = FindWindowExW(inner ? inner : control, nullptr, L"Edit", nullptr);
        if (edit)
            return edit;
    }
    return nullptr;
}

void SendKey(WORD vk) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void SendText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = static_cast<WORD>(c);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void SendClick(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width > 1 ? width - 1 : 1));
        input.mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height > 1 ? height - 1 : 1));
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SetCursorPos(x, y);
    SendInput(3, inputs, sizeof(INPUT));
}

} // namespace

FileDialogDriver::FileDialogDriver(std::wstring caption, std::wstring name, Finish finish)
    : m_caption(std::move(caption)), m_name(std::move(name)), m_finish(finish) {
    g_driver = this;
    m_timer = SetTimer(nullptr, 0, 100, &FileDialogDriver::Tick);
}

FileDialogDriver::~FileDialogDriver() {
    if (m_timer)
        KillTimer(nullptr, m_timer);
    g_driver = nullptr;
}

void CALLBACK FileDialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_driver)
        g_driver->Act();
}

// One step a tick, so that the dialog's loop handles the input of one step
// before the next is sent.
void FileDialogDriver::Act() {
    switch (m_step) {
    case Step::Waiting: {
        Search search{&m_caption, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), &Look, reinterpret_cast<LPARAM>(&search));
        if (!search.found || !IsWindowEnabled(search.found))
            return;
        m_dialog = search.found;
        m_owner = GetWindow(m_dialog, GW_OWNER);
        SetForegroundWindow(m_dialog);
        m_step = Step::Typing;
        return;
    }
    case Step::Typing:
        if (m_finish == Finish::EscapeKey) {
            SendKey(VK_ESCAPE);
            m_step = Step::Done;
            return;
        }
        if (HWND box = NameBox(m_dialog)) {
            SetFocus(box);
            SendMessageW(box, EM_SETSEL, 0, -1);
        }
        SendText(m_name);
        m_step = Step::Finishing;
        return;
    case Step::Finishing:
        if (m_finish == Finish::MouseClick)
            SendClick(GetDlgItem(m_dialog, IDOK));
        else
            SendKey(VK_RETURN);
        m_step = Step::Done;
        KillTimer(nullptr, m_timer);
        m_timer = 0;
        return;
    case Step::Done:
        return;
    }
}

} // namespace ui_test
