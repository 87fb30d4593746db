#include "support/file_dialog_driver.h"

#include "support/keyboard_mouse.h"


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
            QueueKey(VK_ESCAPE);
            m_step = Step::Done;
            return;
        }
        if (HWND box = NameBox(m_dialog)) {
            SetFocus(box);
            SendMessageW(box, EM_SETSEL, 0, -1);
        }
        QueueText(m_name);
        m_step = Step::Finishing;
        return;
    case Step::Finishing:
        if (m_finish == Finish::MouseClick)
            QueueClick(GetDlgItem(m_dialog, IDOK));
        else
            QueueKey(VK_RETURN);
        m_step = Step::Done;
        KillTimer(nullptr, m_timer);
        m_timer = 0;
        return;
    case Step::Done:
        return;
    }
}

} // namespace ui_test
