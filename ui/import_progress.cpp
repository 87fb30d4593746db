#include "ui/import_progress.h"

#include "framework/system_services.h"
#include "framework/wait_cursor.h"
#include "keeper/bounded_list.h"

namespace {

// Messages handled in one call at most: a window that never validates
// itself (its WM_PAINT coming again and again) cannot hold the import up.
constexpr int kMessagesPerCall = 256;

} // namespace

ImportProgress::ImportProgress(HWND owner, DWORD delay, std::string rowsText,
                               std::function<bool()> stopNow)
    : m_hOwner(owner), m_delay(delay), m_strRowsText(std::move(rowsText)),
      m_stopNow(std::move(stopNow)), m_start(GetTickCount64()),
      m_hWait(LoadCursorA(nullptr, IDC_WAIT)) {}

ImportProgress::~ImportProgress() {
    Close();
}

ImportProgressCallback ImportProgress::Callback() {
    return [this](ImportStage stage, std::size_t done, std::size_t total) {
        return Report(stage, done, total);
    };
}

bool ImportProgress::Report(ImportStage stage, std::size_t done, std::size_t total) {
    if (m_bCancelAsked || m_bStoppedByCaller)
        return false;
    if (m_dialog && !m_dialog->m_hWnd)
        return true; // the window could not be made, or went: the import runs on
    if (m_stopNow && m_stopNow()) {
        m_bStoppedByCaller = true;
        return false;
    }
    const bool opening = !m_dialog;
    if (opening) {
        if (GetTickCount64() - m_start < m_delay) {
            CWaitCursor::ShowOverPointer();
            return true;
        }
        Open();
    }
    if (stage == ImportStage::Reading) {
        const std::size_t percent = total == 0 ? 0 : done * 100 / total;
        m_dialog->ShowProgress("Reading the file: " + std::to_string(percent) + "%", done, total);
    } else {
        m_dialog->ShowProgress(
            m_strRowsText + ": " + GroupedCount(done) + " of " + GroupedCount(total), done, total);
    }
    if (opening && m_dialog->m_hWnd) {
        RedrawWindow(m_dialog->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Told as a dialog run modally is, once it shows how far the import
        // has come: it behaves as one.
        Services().ModalLoopStarts(m_dialog->m_hWnd);
    }
    Pump();
    m_bCancelAsked = m_dialog->CancelAsked();
    return !m_bCancelAsked;
}

void ImportProgress::Finishing(const std::string& text) {
    if (!m_dialog)
        return;
    m_dialog->ShowFinishing(text);
    Pump();
}

void ImportProgress::Open() {
    m_dialog = std::make_unique<CImportProgressDlg>(m_hOwner);
    if (!m_dialog->Create(m_hOwner))
        return;
    m_dialog->CenterWindow(m_hOwner);
    if (m_hOwner && ::IsWindowEnabled(m_hOwner)) {
        ::EnableWindow(m_hOwner, FALSE);
        m_bOwnerDisabled = true;
    }
    SetActiveWindow(m_dialog->m_hWnd);
}

void ImportProgress::Pump() {
    HWND window = m_dialog->m_hWnd;
    if (!window || !IsWindow(window))
        return;
    MSG message;
    for (int i = 0; i < kMessagesPerCall && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.hwnd == window || IsChild(window, message.hwnd)) {
            // The Importing window's own, through its dialog keys.
            if (!m_dialog->PreTranslateMessage(&message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            continue;
        }
        const bool forOwner =
            m_hOwner && (message.hwnd == m_hOwner || IsChild(m_hOwner, message.hwnd));
        const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                           (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
        if (forOwner && input)
            continue; // the owner is disabled: nothing typed or clicked acts later
        if (forOwner && message.message == WM_TIMER && message.hwnd == m_hOwner)
            continue; // the owner's own timers (the lock) come again later
        if (message.hwnd == nullptr ||
            (forOwner && message.message != WM_PAINT && message.message != WM_TIMER)) {
            m_deferred.push_back(message); // for the owner once the import is done
            continue;
        }
        // Painting, a field's own timer, the program's other windows.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    POINT cursor;
    if (GetCursorPos(&cursor)) {
        HWND under = WindowFromPoint(cursor);
        if (under != window && !IsChild(window, under))
            SetCursor(m_hWait);
    }
}

void ImportProgress::Close() {
    if (!m_dialog)
        return;
    MSG message;
    if (m_hOwner) {
        // Clicks and keys meant for the disabled owner go: none acts later.
        while (PeekMessageW(&message, m_hOwner, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
        while (PeekMessageW(&message, m_hOwner, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    // What was held back goes to the owner's loop, in its order.
    for (const MSG& held : m_deferred) {
        if (held.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(held.wParam));
        else if (held.hwnd == nullptr)
            PostThreadMessageW(GetCurrentThreadId(), held.message, held.wParam, held.lParam);
        else if (IsWindow(held.hwnd))
            PostMessageW(held.hwnd, held.message, held.wParam, held.lParam);
    }
    m_deferred.clear();
    if (m_bOwnerDisabled)
        ::EnableWindow(m_hOwner, TRUE);
    m_bOwnerDisabled = false;
    if (m_dialog->m_hWnd && IsWindow(m_dialog->m_hWnd)) {
        if (m_hOwner && GetActiveWindow() == m_dialog->m_hWnd)
            SetActiveWindow(m_hOwner);
        DestroyWindow(m_dialog->m_hWnd);
    }
    m_dialog.reset();
    SetCursor(m_hWait);
}
