#include "ui/window_key_derivation.h"

#include "framework/message_box.h"
#include "resource.h"
#include "secret_text.h"
#include "ui/key_wait_dlg.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class Locked {
  public:
    explicit Locked(KeyDerivationJob& job) : m_lock(job.lock) { AcquireSRWLockExclusive(&m_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SRWLOCK& m_lock;
};

DWORD WINAPI RunJob(void* parameter) {
    // This thread's share of the job, handed over by the window's thread.
    const std::unique_ptr<std::shared_ptr<KeyDerivationJob>> held(
        static_cast<std::shared_ptr<KeyDerivationJob>*>(parameter));
    KeyDerivationJob& job = **held;
    const StrongDerivationRequest request{job.path, job.password.View(), job.salt, job.kdf,
                                          job.newKey};
    const DerivationOutcome outcome = job.inner(request, job.key);
    HWND window = nullptr;
    {
        const Locked locked(job);
        job.outcome = outcome;
        job.done = true;
        window = job.window;
        if (job.abandoned) {
            // Nobody takes the result: nothing of it stays.
            job.key.Wipe();
            job.password.Wipe();
        }
    }
    if (window != nullptr)
        PostMessageW(window, WM_KEY_DERIVED, 0, 0);
    return 0;
}

// How long a derivation may take before the wait window shows: the
// program's own figures are done by then on an ordinary computer, so a
// login shows no window that only flickers.
constexpr DWORD kQuietMilliseconds = 1000;

// Waits up to kQuietMilliseconds for `thread` to end, repainting the
// windows meanwhile (and answering messages other threads send); no input
// is handled. True when it ended.
bool WaitQuietly(HANDLE thread) {
    const ULONGLONG deadline = GetTickCount64() + kQuietMilliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
        const DWORD waited = MsgWaitForMultipleObjects(
            1, &thread, FALSE, static_cast<DWORD>(deadline - now), QS_PAINT | QS_SENDMESSAGE);
        if (waited == WAIT_OBJECT_0)
            return true;
        if (waited != WAIT_OBJECT_0 + 1)
            return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&message);
    }
}

// How many derivations the window's thread is waiting for (nested ones
// cannot start, but the count keeps the flag honest).
int g_waiting = 0;

struct Waiting {
    Waiting() { ++g_waiting; }
    ~Waiting() { --g_waiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

} // namespace

bool WaitingForKeyDerivation() {
    return g_waiting > 0;
}

bool AttachWindow(KeyDerivationJob& job, HWND window) {
    const Locked locked(job);
    job.window = window;
    return job.done;
}

void DetachWindow(KeyDerivationJob& job) {
    const Locked locked(job);
    job.window = nullptr;
}

struct WindowKeyDerivation::Approvals {
    struct Approved {
        std::string path;
        StrongKdfParameters kdf;
    };
    std::vector<Approved> approved;

    bool Has(std::string_view path, const StrongKdfParameters& kdf) const {
        for (const Approved& one : approved) {
            if (one.path == path && one.kdf == kdf)
                return true;
        }
        return false;
    }
};

WindowKeyDerivation::WindowKeyDerivation(StrongKeyDerivation inner)
    : m_inner(inner ? std::move(inner) : StrongKeyDerivation(DeriveInPlace)),
      m_approvals(std::make_shared<Approvals>()) {}

DerivationOutcome WindowKeyDerivation::operator()(const StrongDerivationRequest& request,
                                                  StrongKey& key) {
    key.Wipe();
    const Waiting waiting;
    if (!request.newKey && AsksMoreWorkThanOwn(request.kdf) &&
        !m_approvals->Has(request.path, request.kdf)) {
        const std::string duration = DurationInWords(EstimateDerivationSeconds(request.kdf));
        if (AfxMessageBox(IDS_KEY_HEAVY_WORK, duration.c_str(),
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return DerivationOutcome::Cancelled;
        m_approvals->approved.push_back({std::string(request.path), request.kdf});
    }

    auto job = std::make_shared<KeyDerivationJob>();
    job->inner = m_inner;
    job->path = std::string(request.path);
    job->password = SecretText(request.password);
    std::memcpy(job->salt, request.salt, sizeof job->salt);
    job->kdf = request.kdf;
    job->newKey = request.newKey;

    auto* share = new std::shared_ptr<KeyDerivationJob>(job);
    HANDLE thread = CreateThread(nullptr, 0, &RunJob, share, 0, nullptr);
    if (thread == nullptr) {
        delete share;
        return DeriveThrough(&m_inner, request, key);
    }
    bool given = false;
    if (!WaitQuietly(thread)) {
        CKeyWaitDlg wait(GetActiveWindow(), job, !request.newKey);
        const INT_PTR result = wait.DoModal();
        if (result == -1) {
            // No window to wait in: wait here.
            WaitForSingleObject(thread, INFINITE);
        } else if (result != IDOK) {
            const Locked locked(*job);
            job->abandoned = true;
            given = true;
            // Done meanwhile: its result goes now.
            job->key.Wipe();
            job->password.Wipe();
        }
    }
    CloseHandle(thread);
    if (given)
        return DerivationOutcome::Cancelled;

    DerivationOutcome outcome = DerivationOutcome::Failed;
    {
        const Locked locked(*job);
        job->password.Wipe();
        outcome = job->outcome;
        if (outcome == DerivationOutcome::Derived)
            key.TakeFrom(job->key);
    }
    if (outcome == DerivationOutcome::Failed && !request.newKey &&
        request.kdf.kdf == StrongKdf::Argon2id) {
        // The file's figures are within range, so the library lacked memory
        // (or threads): said as such, and nothing is opened.
        const std::string mebibytes = std::to_string(request.kdf.argon2.memoryKiB / 1024);
        AfxMessageBox(IDS_KEY_NO_MEMORY, mebibytes.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return DerivationOutcome::Cancelled;
    }
    return outcome;
}
