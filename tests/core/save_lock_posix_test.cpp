// The native save lock against the locks another program may hold on the
// same lock file: a process's record lock on byte 0 (what the Windows
// programs' LockFileEx becomes under Wine, held by the wine server), an
// open file description's record lock (another native keyfolio-cli), and
// flock (earlier native builds). Each is taken by a child process that
// holds it until the test tells it through a pipe to let go.
// 1. A lock held by the other process makes LockForSave wait and give up
//    (null) after its wait; once the holder lets go during the wait, the
//    lock is taken.
// 2. The other way round: while LockForSave's lock is held, the other
//    process's lock is refused; after its release, it is taken.
#ifndef _WIN32

#include "file_layer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

enum class OtherLock { ProcessRecord, ProcessReadRecord, DescriptionRecord, Flock };

struct LockRow {
    const char* name;
    OtherLock kind;
};

const LockRow kOtherLocks[] = {
    {"a process's record lock on byte 0, as the wine server takes it", OtherLock::ProcessRecord},
    {"a process's shared record lock on byte 0", OtherLock::ProcessReadRecord},
    {"an open file description's record lock on byte 0", OtherLock::DescriptionRecord},
    {"flock, as earlier native builds take it", OtherLock::Flock},
};

// Takes `kind` on `fd` without waiting; true when it was taken.
bool TakeOtherLock(int fd, OtherLock kind) {
    if (kind == OtherLock::Flock) {
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    struct flock range {};
    range.l_type = kind == OtherLock::ProcessReadRecord ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    const int command = kind == OtherLock::DescriptionRecord ? F_OFD_SETLK : F_SETLK;
    return ::fcntl(fd, command, &range) == 0;
}

// A child process that opens the lock file (a shared lock needs it open for
// reading, an exclusive one for writing), tries `kind` once, reports through
// its exit status... or, when `hold`, keeps a taken lock until the test
// writes a byte to its pipe, then lets it go a moment later (so that a wait
// begun meanwhile has to wait) and ends.
class OtherProcess {
  public:
    OtherProcess(const std::string& lockPath, OtherLock kind, bool hold) {
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            const char taken = fd >= 0 && TakeOtherLock(fd, kind) ? 'T' : 'R';
            if (::write(fromChild[1], &taken, 1) != 1 || !hold || taken != 'T') {
                _exit(taken == 'T' ? 0 : 1);
            }
            char go = 0;
            while (::read(toChild[0], &go, 1) < 0 && errno == EINTR) {
            }
            const timespec moment{0, 300 * 1000 * 1000};
            ::nanosleep(&moment, nullptr);
            ::close(fd); // lets every kind of lock go
            _exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_toChild = toChild[1];
        char taken = 0;
        while (m_pid > 0 && ::read(fromChild[0], &taken, 1) < 0 && errno == EINTR) {
        }
        ::close(fromChild[0]);
        m_taken = taken == 'T';
    }
    ~OtherProcess() {
        LetGo();
        Wait();
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Taken() const { return m_taken; }
    void LetGo() {
        if (m_toChild >= 0) {
            const char go = 'G';
            (void)!::write(m_toChild, &go, 1);
            ::close(m_toChild);
            m_toChild = -1;
        }
    }
    // The child's exit code, once it has ended.
    int Wait() {
        if (m_pid > 0) {
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            m_pid = -1;
        }
        return m_exit;
    }

  private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    bool m_taken = false;
    int m_exit = -1;
};

class SaveLockAcrossProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("keyfolio-save-lock-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path() const { return (m_folder / "k.dat").string(); }
    std::string LockPath() const { return Path() + ".lock"; }

    std::filesystem::path m_folder;
};

// 1
TEST_F(SaveLockAcrossProcesses, ALockHeldByAnotherProcessMakesTheSaveWait) {
    for (const LockRow& row : kOtherLocks) {
        SCOPED_TRACE(row.name);
        OtherProcess other(LockPath(), row.kind, true);
        ASSERT_TRUE(other.Started());
        ASSERT_TRUE(other.Taken());

        EXPECT_EQ(SystemFileLayer().LockForSave(Path(), 0), nullptr);
        EXPECT_EQ(SystemFileLayer().LockForSave(Path(), 100), nullptr) << "given up after the wait";

        // Let go while the save waits (the child lets go a moment after
        // being told): the wait ends with the lock.
        other.LetGo();
        const std::unique_ptr<SaveLock> taken = SystemFileLayer().LockForSave(Path(), 30000);
        EXPECT_NE(taken, nullptr);
        EXPECT_EQ(other.Wait(), 0);
    }
}

// 2
TEST_F(SaveLockAcrossProcesses, TheSaveLockKeepsAnotherProcessOut) {
    for (const LockRow& row : kOtherLocks) {
        SCOPED_TRACE(row.name);
        {
            const std::unique_ptr<SaveLock> held = SystemFileLayer().LockForSave(Path(), 0);
            ASSERT_NE(held, nullptr);
            OtherProcess refused(LockPath(), row.kind, false);
            ASSERT_TRUE(refused.Started());
            EXPECT_FALSE(refused.Taken()) << "refused while the save holds the lock";
        }
        OtherProcess after(LockPath(), row.kind, false);
        ASSERT_TRUE(after.Started());
        EXPECT_TRUE(after.Taken()) << "taken once the save let go";
    }
}

} // namespace

#endif
