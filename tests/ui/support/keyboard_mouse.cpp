#include "support/keyboard_mouse.h"

#include "framework/dialog.h"

#include <cctype>

namespace ui_test {

namespace {

void Send(INPUT* inputs, UINT count) {
    SendInput(count, inputs, sizeof(INPUT));
    PumpInput();
}

INPUT Key(WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace

bool MakeForeground(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
    PumpInput();
    return GetActiveWindow() == window;
}

void PumpInput() {
    // Injected input can reach the thread's queue a little after SendInput returns, so one empty
    // queue does not prove that everything has arrived. Four rounds with a 5 ms sleep each wait at
    // least about 20 ms.
    for (int round = 0; round < 4; ++round) {
        MSG message;
        // As the program's modal loop: Unicode retrieval, the active
        // dialog's look first.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            CDialog* dialog = CDialog::FromHandle(GetActiveWindow());
            // A message the dialog has handled must not be dispatched too, or one key would act
            // twice.
            if (dialog && dialog->PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

void QueueKey(WORD vk) {
    INPUT inputs[] = {Key(vk, false), Key(vk, true)};
    SendInput(2, inputs, sizeof(INPUT));
}

void QueueAltKey(WORD vk) {
    INPUT inputs[] = {Key(VK_MENU, false), Key(vk, false), Key(vk, true), Key(VK_MENU, true)};
    SendInput(4, inputs, sizeof(INPUT));
}

void PressKey(WORD vk) {
    QueueKey(vk);
    PumpInput();
}

void PressAltKey(char letter) {
    QueueAltKey(static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter))));
    PumpInput();
}

void PressCtrlKey(char letter) {
    const auto vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
    INPUT inputs[] = {Key(VK_CONTROL, false), Key(vk, false), Key(vk, true), Key(VK_CONTROL, true)};
    Send(inputs, 4);
}

void PressShiftKey(WORD vk) {
    INPUT inputs[] = {Key(VK_SHIFT, false), Key(vk, false), Key(vk, true), Key(VK_SHIFT, true)};
    Send(inputs, 4);
}

void QueueText(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT inputs[2] = {};
        for (INPUT& input : inputs) {
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = static_cast<WORD>(c);
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
}

void TypeUnicode(const std::wstring& text) {
    for (wchar_t c : text) {
        QueueText(std::wstring(1, c));
        PumpInput();
    }
}

void TypeKeys(const std::string& text) {
    for (char c : text) {
        // The low byte is the key and bit 0 of the high byte means Shift: on a US layout 'A' gives
        // 0x0141, key 0x41 with Shift.
        SHORT scan = VkKeyScanA(c);
        WORD vk = LOBYTE(scan);
        bool shift = (HIBYTE(scan) & 1) != 0;
        if (shift) {
            INPUT inputs[] = {Key(VK_SHIFT, false), Key(vk, false), Key(vk, true),
                              Key(VK_SHIFT, true)};
            Send(inputs, 4);
        } else {
            PressKey(vk);
        }
    }
}

namespace {

// The pointer moved to `x`, `y` (screen coordinates), then `clicks` clicks
// of the left button there, queued.
void QueueClicksAt(int x, int y, int clicks) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[5] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width > 1 ? width - 1 : 1));
        input.mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height > 1 ? height - 1 : 1));
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    for (int i = 0; i < clicks && i < 2; ++i) {
        inputs[1 + 2 * i].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        inputs[2 + 2 * i].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    }
    SetCursorPos(x, y);
    SendInput(static_cast<UINT>(1 + 2 * (clicks < 2 ? clicks : 2)), inputs, sizeof(INPUT));
}

} // namespace

void DoubleClickWithMouse(HWND window, POINT point) {
    ClientToScreen(window, &point);
    QueueClicksAt(point.x, point.y, 2);
    PumpInput();
}

void QueueClick(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    QueueClicksAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
}

void ClickWithMouse(HWND window) {
    QueueClick(window);
    PumpInput();
}

HWND FocusedControl() {
    HWND focus = GetFocus();
    if (!focus)
        return nullptr;
    HWND parent = GetParent(focus);
    char className[16] = {};
    if (parent && GetClassNameA(parent, className, sizeof className) &&
        lstrcmpiA(className, "ComboBox") == 0)
        return parent;
    return focus;
}

} // namespace ui_test
