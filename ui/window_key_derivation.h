// The window's derivation of strong keys (installed in the keeper session
// with SetKeyDerivation). Before a file's key is derived at figures above
// the program's own (AsksMoreWorkThanOwn) it asks, with the time it will
// take here; the answer Yes is remembered for that file and those figures
// for the rest of the run. Every derivation then runs on a thread of its
// own while CKeyWaitDlg shows, so the windows keep repainting; Cancel gives
// up at once. The library cannot be stopped, so a derivation given up runs
// on: its thread holds its own copies of the password and salt (in a job it
// co-owns, never a window), wipes them and the key when done, and its result
// is thrown away. Only the derivation runs there; the session and the
// windows are touched on the window's thread alone.
#pragma once

#include "database/strong_key_derivation.h"
#include "secret_text.h"
#include "secure_zero.h"

#include <windows.h>

#include <memory>
#include <string>

// What one derivation's thread works on: its own copies of everything it
// reads, and the key it makes. Co-owned by the thread and the window, so
// that a derivation given up (or still running as the program ends) never
// touches anything that is gone.
struct KeyDerivationJob {
    StrongKeyDerivation inner;
    std::string path;
    SecretText password;
    unsigned char salt[kStrongSaltLength] = {};
    StrongKdfParameters kdf;
    bool newKey = false;

    StrongKey key;
    DerivationOutcome outcome = DerivationOutcome::Failed;

    // Guards what follows, which both threads touch.
    SRWLOCK lock = SRWLOCK_INIT;
    bool done = false;
    bool abandoned = false;
    HWND window = nullptr;

    KeyDerivationJob() = default;
    KeyDerivationJob(const KeyDerivationJob&) = delete;
    KeyDerivationJob& operator=(const KeyDerivationJob&) = delete;
    ~KeyDerivationJob() { SecureZero(salt, sizeof salt); }
};

// True once `job`'s derivation is done; tells `window` (WM_KEY_DERIVED) when
// it becomes done, until DetachWindow.
bool AttachWindow(KeyDerivationJob& job, HWND window);
void DetachWindow(KeyDerivationJob& job);

// True while the window's thread waits for a derivation (the question, the
// quiet wait or the wait window): the session is then in the middle of an
// open or an operation, and nothing that the windows' messages start (a
// lock, say) may close it.
bool WaitingForKeyDerivation();

class WindowKeyDerivation {
  public:
    // `inner` is what the thread runs (DeriveInPlace when empty); a test
    // gives one that waits.
    explicit WindowKeyDerivation(StrongKeyDerivation inner = {});

    DerivationOutcome operator()(const StrongDerivationRequest& request, StrongKey& key);

  private:
    struct Approvals;
    StrongKeyDerivation m_inner;
    // Shared by the copies that std::function makes.
    std::shared_ptr<Approvals> m_approvals;
};
