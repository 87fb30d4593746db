/*
 * Moves the focus among the controls of a dialog that mark the same letter, instead of pressing
 * one of them. HandleSharedAccessKey filters the message and steps in only when Bearers finds at
 * least two visible controls for the letter. AccessKeyTargets then drops those that cannot take
 * the focus, and positions in the child-window order decide which one is next. Nothing is
 * remembered between calls: the current focus alone tells where to go on.
 */
#include "framework/access_keys.h"

#include <cctype>

namespace {

bool IsLabel(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0)
        return false;
    LONG style = GetWindowLongA(control, GWL_STYLE);
    // With SS_NOPREFIX the label draws '&' as a plain character, so it marks no key.
    if (style & SS_NOPREFIX)
        return false;
    // The type is one number inside the mask, not a set of flags, so it is compared whole; icons,
    // frames and other non-text types end in the default.
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return true;
    default:
        return false;
    }
}

bool IsButton(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "Button") != 0)
        return false;
    // A group box has the class "Button" too but cannot be focused or pressed, so it must not
    // count as a bearer.
    return (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
}

bool CanTakeFocus(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

// The control after a label that its access key leads to: the next visible
// sibling that is not a label (as the dialog manager finds it).
HWND FieldAfter(HWND label) {
    // Disabled siblings are not skipped: a label before a disabled field still bears its letter,
    // and AccessKeyTargets drops the field later.
    for (HWND next = GetWindow(label, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (!IsWindowVisible(next))
            continue;
        char className[16] = {};
        GetClassNameA(next, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0)
            continue;
        return next;
    }
    return nullptr;
}

char TextKey(HWND control) {
    char text[256] = {};
    GetWindowTextA(control, text, sizeof text);
    return AccessKeyOf(text);
}

// Every control that marks `letter` (labels stand for their fields), in
// child-window order, whatever its state.
std::vector<HWND> Bearers(HWND dialog, char letter) {
    std::vector<HWND> bearers;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || TextKey(child) != letter)
            continue;
        if (IsButton(child)) {
            bearers.push_back(child);
        } else if (IsLabel(child)) {
            if (HWND field = FieldAfter(child))
                bearers.push_back(field);
        }
    }
    return bearers;
}

// The child of `dialog` that holds `window` (a combo box for its edit).
HWND DialogChildOf(HWND dialog, HWND window) {
    // The focus inside a combo box is on its edit, a grandchild of the dialog, so the climb stops
    // at the combo box. A window outside the dialog ends as null.
    while (window && GetParent(window) != dialog)
        window = GetParent(window);
    return window;
}

int PositionOf(HWND dialog, HWND child) {
    int position = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++position)
        if (c == child)
            return position;
    return -1;
}

} // namespace

char AccessKeyOf(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        if (*p != '&')
            continue;
        // Both characters of a pair are passed, one here and one by the loop: "A && &B" gives 'b'.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        if (p[1] == '\0')
            return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

std::vector<HWND> AccessKeyTargets(HWND dialog, char letter) {
    std::vector<HWND> targets;
    for (HWND control : Bearers(dialog, letter))
        if (CanTakeFocus(control))
            targets.push_back(control);
    return targets;
}

bool HandleSharedAccessKey(HWND dialog, const MSG& message) {
    if (message.message != WM_SYSCHAR && message.message != WM_CHAR)
        return false;
    if (message.hwnd != dialog && !IsChild(dialog, message.hwnd))
        return false;
    if (message.message == WM_CHAR) {
        // A plain letter is an access key only where the focus takes no
        // characters (a button, a check box).
        if (message.hwnd == dialog)
            return false;
        LRESULT code = SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                    reinterpret_cast<LPARAM>(&message));
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_HASSETSEL))
            return false;
    }
    const auto letter = static_cast<char>(std::tolower(static_cast<unsigned char>(message.wParam)));
    // Bearers are counted, not targets: if one of two buttons sharing a letter is disabled, the
    // other is still only focused, not pressed.
    if (!std::isalnum(static_cast<unsigned char>(letter)) || Bearers(dialog, letter).size() < 2)
        return false;

    std::vector<HWND> targets = AccessKeyTargets(dialog, letter);
    if (targets.empty())
        return true; // shared, none can take the focus: nothing to do
    HWND focused = DialogChildOf(dialog, GetFocus());
    // Without a focused child, -1 lies before every position, so the first target wins.
    int from = focused ? PositionOf(dialog, focused) : -1;
    // With targets at positions 2, 5 and 9 and the focus at 5, the loop picks 9; from 9 none lies
    // further on, and this first target, 2, stays chosen.
    HWND next = targets.front();
    for (HWND target : targets) {
        if (PositionOf(dialog, target) > from) {
            next = target;
            break;
        }
    }
    // TRUE says that the parameter is a window handle. Unlike a bare SetFocus, this message also
    // lets the dialog manager update the default button.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return true;
}
