// The main window's masked password field. A standard masked edit control
// refuses to copy its text; this one copies the real selected characters to
// the clipboard on WM_COPY and WM_CUT (Ctrl+C, Ctrl+X) and replaces the edit
// control's right-click menu with the program's own (IDR_PASSWORD_MENU),
// whose Copy and Cut work in the field. Only its own thread gets it to copy:
// a WM_COPY or WM_CUT sent by another thread or program is refused. A
// password it put on the clipboard is taken off again after a delay (the
// setting [Clipboard] ClearAfterSeconds, default 30, 0 never) and when the
// field goes with the program, unless something else was put on the
// clipboard meanwhile. The menu's "Copy one-time code" asks the window that
// holds the field (m_oneTimeCode), and the code goes on the clipboard with
// the same care. Everything else keeps the standard edit control's
// behaviour.
#pragma once

#include "framework/wnd.h"

#include <functional>
#include <string_view>

class CPasswordEdit : public CSubclassWnd {
  public:
    // Puts the field's selected text (the real characters, not the mask) on
    // the clipboard as CF_TEXT, marked as a secret that clipboard history,
    // cloud clipboard and clipboard monitors leave alone; the field's window
    // becomes the clipboard's owner. An empty selection, a clipboard that
    // cannot be opened or a block that cannot be allocated leave the
    // clipboard as it was. Nothing is reported.
    void CopySelection();

    // Puts `text` on the clipboard as CopySelection puts the selection: as
    // a secret, taken off again after the delay and when the field goes.
    // Empty `text` leaves the clipboard as it was.
    void CopySecret(std::string_view text);

    // What the menu's "Copy one-time code" does: `available` says whether
    // the entry shown has a code (the item is greyed when it has none) and
    // `copy` copies it. Unset: the item is greyed.
    struct OneTimeCode {
        std::function<bool()> available;
        std::function<void()> copy;
    };
    OneTimeCode m_oneTimeCode;

    // Empties the clipboard when it still holds exactly what CopySelection
    // put there (nothing was copied since); otherwise leaves it alone.
    void ForgetClipboard();

    // The delay from the settings: [Clipboard] ClearAfterSeconds, a whole
    // number 0..3600; a missing key or any other value reads as 30. 0: never.
    static int ClearAfterSeconds();

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows `popup` with its top-left corner at `screen`, owned by the field,
    // and returns once it is closed. The menu loop sends WM_INITMENUPOPUP to
    // the field, and a chosen item reaches the field as WM_COMMAND. Tests
    // replace it, since a real menu loop waits for the user.
    virtual void TrackMenu(HMENU popup, POINT screen);

  private:
    void OnRButtonDown(LPARAM point);
    void OnInitMenuPopup(HMENU menu) const;
    void OnMenuCommand(UINT id);
    bool HasSelection() const;
    // False while handling a message that another thread or program sent.
    static bool FromOwnThread();

    bool m_bClipboardHeld = false;
    DWORD m_nClipboardSequence = 0;
};
