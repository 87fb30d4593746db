// The small window shown while a strong key is derived on a thread of its
// own (window_key_derivation.h): a line of text, a moving progress bar and,
// for a file's key, Cancel. It ends by itself once the derivation is done.
#pragma once

#include "framework/dialog.h"

#include <memory>
#include <span>

struct KeyDerivationJob;

// Posted to the wait window by the derivation's thread once it is done.
constexpr UINT WM_KEY_DERIVED = WM_USER + 300;

class CKeyWaitDlg : public CMappedDialog<CKeyWaitDlg> {
  public:
    // Template IDD_KEY_WAIT, waiting for `job` (shared with its thread).
    // `cancellable` false: no Cancel (a new key, which takes the program's
    // own short time), and Esc does nothing.
    CKeyWaitDlg(HWND parent, std::shared_ptr<KeyDerivationJob> job, bool cancellable);

    // DoModal ends with IDOK once the derivation is done, IDCANCEL when the
    // user gave up waiting (Cancel, Esc).

    static std::span<const MessageMapEntry<CKeyWaitDlg>> MessageMap();

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    bool HoldsCommonControls() const override { return true; }

  private:
    LRESULT OnKeyDerived(WPARAM, LPARAM);
    LRESULT OnSetCursor(WPARAM, LPARAM);

    std::shared_ptr<KeyDerivationJob> m_job;
    bool m_bCancellable;
};
