// A dialog's waiting messages handled as its modal loop handles them, for the
// tests that run a dialog modeless.
#pragma once

#include "framework/dialog.h"

#include <windows.h>

namespace ui_test {

// Handles every waiting message as the dialog's modal loop would: the
// dialog's PreTranslateMessage sees it first (the tooltip relay, the dialog
// keys), then it is translated and dispatched.
inline void PumpThroughDialog(CDialog& dialog) {
    for (int round = 0; round < 3; ++round) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!dialog.PreTranslateMessage(&message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
}

} // namespace ui_test
