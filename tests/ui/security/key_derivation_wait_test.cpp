// The Security dialog while a strong file's key is derived, with the
// window's derivation (a thread of its own, the wait window) on its session.
// 1. A file whose iteration count was raised to 100,000,000 asks first; No
//    (by mouse on Login, by Enter in the field) returns to the dialog at
//    once: no derivation, no other message, the field as typed and focused,
//    nothing opened. Yes derives, and a second try does not ask again.
// 2. A derivation that takes long shows the wait window over the dialog,
//    and both keep repainting and answering other threads; Cancel by mouse,
//    Esc, Tab and Space, or Enter returns to the dialog with the field as it
//    was and nothing opened.
// 3. A file asking for 1 GiB, which a 32-bit program cannot have: after the
//    question, the lack of memory is said, and nothing is opened.
// 4. The derivation given up runs on to its end in the background; its
//    result goes nowhere, and the next Login with the right password opens
//    the file as usual.
#include "security_test_support.h"

#include "database/strong_file.h"
#include "support/keyboard_mouse.h"
#include "support/window_response.h"
#include "ui/security_dlg.h"
#include "ui/window_key_derivation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace security_test;

namespace {

constexpr StrongIterationLimits kFastLimits{1000, 1000, 100000000};
constexpr StrongArgon2idLimits kFastArgon2id{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}};

// An event that is reset or set by hand, closed when it goes.
class Event {
  public:
    Event() : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(m_handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void Set() const { SetEvent(m_handle); }
    void Reset() const { ResetEvent(m_handle); }
    bool WaitFor(DWORD milliseconds) const {
        return WaitForSingleObject(m_handle, milliseconds) == WAIT_OBJECT_0;
    }

  private:
    HANDLE m_handle;
};

// What the derivation's thread does, as the tests steer it: counts its runs,
// may wait for `release` first, then derives in place; says when it is done.
struct Steered {
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> finished{false};
    Event release, done;
    // When set: the count the key is derived at instead of the file's (a
    // stand-in for a raised count, which would take half a minute).
    std::uint32_t standInIterations = 0;
    // When set: the library's failure (no memory) without deriving.
    bool fails = false;
};

StrongKeyDerivation SteeredDerivation(std::shared_ptr<Steered> steered) {
    return [steered](const StrongDerivationRequest& request, StrongKey& key) {
        ++steered->runs;
        if (steered->hold)
            steered->release.WaitFor(60000);
        DerivationOutcome outcome;
        if (steered->fails) {
            outcome = DerivationOutcome::Failed;
        } else if (steered->standInIterations != 0) {
            StrongKdfParameters kdf = request.kdf;
            kdf.iterations = steered->standInIterations;
            outcome = DeriveInPlace({request.path, request.password, request.salt, kdf}, key);
        } else {
            outcome = DeriveInPlace(request, key);
        }
        steered->finished = true;
        steered->done.Set();
        return outcome;
    };
}

class KeyDerivationWait : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder.Session().SetKeyDerivation(WindowKeyDerivation(SteeredDerivation(m_steered)));
    }

    // A strong file under "pw" with the sample entries; its PBKDF2 count
    // raised to `count` in the header when given.
    void MakeStrongFile(std::uint32_t count = 0) {
        {
            const ScopedNewStrongKdf pbkdf2(StrongKdf::Pbkdf2Sha256);
            KeeperSession writer(m_folder.Path());
            ASSERT_EQ(writer.Open("pw"), OpenOutcome::NewFile);
            for (const Entry& e : SampleEntries())
                ASSERT_TRUE(
                    writer.Add({e.description, e.userName, e.password, e.hint, e.comments, e.url})
                        .Saved());
        }
        if (count != 0) {
            std::vector<unsigned char> bytes = ReadBytes(m_folder.Path());
            for (int i = 0; i < 4; ++i)
                bytes[10 + i] = static_cast<unsigned char>(count >> (8 * i));
            WriteBytes(m_folder.Path(), bytes);
        }
    }

    void Open() {
        m_dialog.m_pSession = &m_folder.Session();
        ASSERT_TRUE(m_dialog.Create());
        m_hwnd = m_dialog.m_hWnd;
        ASSERT_TRUE(ui_test::MakeForeground(m_hwnd));
    }

    void ExpectBackAtTheField(const std::string& typed) {
        EXPECT_FALSE(m_dialog.HasEnded());
        EXPECT_TRUE(IsWindow(m_hwnd) && IsWindowVisible(m_hwnd));
        EXPECT_TRUE(IsWindowEnabled(m_hwnd));
        EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), typed);
        EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));
        EXPECT_FALSE(m_folder.Session().IsOpen());
    }

    ScopedStrongIterationLimits m_limits{kFastLimits};
    ScopedStrongArgon2idLimits m_argon2id{kFastArgon2id};
    std::shared_ptr<Steered> m_steered = std::make_shared<Steered>();
    DatabaseFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    CSecurityDlg m_dialog;
    HWND m_hwnd = nullptr;
};

// How Login is pressed.
struct Press {
    const char* name;
    std::function<void(HWND dialog)> login;
};

const Press kLogins[] = {
    {"mouse on Login", [](HWND dialog) { ui_test::ClickWithMouse(GetDlgItem(dialog, IDOK)); }},
    {"Enter in the field", [](HWND) { ui_test::PressKey(VK_RETURN); }},
};

// 1
TEST_F(KeyDerivationWait, ARaisedCountAsksFirstAndNoDerivesNothing) {
    MakeStrongFile(100000000);
    Open();
    for (const Press& press : kLogins) {
        SCOPED_TRACE(press.name);
        m_boxes.Clear();
        m_boxes.Answer(IDNO);
        ui_test::SetText(m_hwnd, IDC_SECURITY_PASSWORD, "pw  ");
        SetFocus(GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));
        press.login(m_hwnd);
        ASSERT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_KEY_HEAVY_WORK});
        const test_services::MessageBoxCall& asked = m_boxes.Calls()[0];
        EXPECT_NE(asked.text.find("on this computer"), std::string::npos) << asked.text;
        EXPECT_NE(asked.text.find("about "), std::string::npos) << asked.text;
        EXPECT_EQ(asked.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "No is the default";
        EXPECT_EQ(asked.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(m_steered->runs, 0);
        ExpectBackAtTheField("pw  ");
    }
}

TEST_F(KeyDerivationWait, YesDerivesAndIsNotAskedAgain) {
    MakeStrongFile(100000000);
    m_steered->standInIterations = kFastLimits.forNewKeys;
    Open();
    m_boxes.Answer(IDYES);
    ui_test::SetText(m_hwnd, IDC_SECURITY_PASSWORD, "pw");
    ui_test::Click(m_hwnd, IDOK);
    ui_test::Click(m_hwnd, IDOK);
    // The raised count is authenticated: the right password is refused as
    // any other would be, but the work is spent only after the Yes.
    EXPECT_EQ(m_boxes.Ids(),
              (std::vector<UINT>{IDS_KEY_HEAVY_WORK, IDS_WRONG_PASSWORD, IDS_WRONG_PASSWORD}));
    EXPECT_EQ(m_steered->runs, 2);
    EXPECT_FALSE(m_dialog.HasEnded());
}

// 3
TEST_F(KeyDerivationWait, MemoryThatCannotBeHadIsSaidAndNothingOpens) {
    {
        const ScopedStrongArgon2idLimits upToAGibibyte(
            {{64, 1, 2}, {8, 1, 1}, {1024 * 1024, 100, 16}});
        KeeperSession writer(m_folder.Path());
        ASSERT_EQ(writer.Open("pw"), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({"Bank", "u", "pw", "", "", ""}).Saved());
    }
    std::vector<unsigned char> bytes = ReadBytes(m_folder.Path());
    const std::uint32_t memoryKiB = 1024 * 1024;
    for (int i = 0; i < 4; ++i)
        bytes[10 + i] = static_cast<unsigned char>(memoryKiB >> (8 * i));
    WriteBytes(m_folder.Path(), bytes);
    const ScopedStrongArgon2idLimits upToAGibibyte({{64, 1, 2}, {8, 1, 1}, {1024 * 1024, 100, 16}});
    // The 32-bit program asks the library for real; the 64-bit one could
    // have the memory, so there the failure stands in.
    m_steered->fails = sizeof(void*) > 4;
    Open();
    m_boxes.Answer(IDYES).Answer(IDOK);
    ui_test::SetText(m_hwnd, IDC_SECURITY_PASSWORD, "pw");
    ui_test::Click(m_hwnd, IDOK);
    ASSERT_EQ(m_boxes.Ids(), (std::vector<UINT>{IDS_KEY_HEAVY_WORK, IDS_KEY_NO_MEMORY}));
    EXPECT_NE(m_boxes.Calls()[1].text.find("1024 MiB"), std::string::npos);
    EXPECT_EQ(m_steered->runs, 1);
    ExpectBackAtTheField("pw");
}

// How the wait window is given up, from another thread while the program's
// own loop runs.
struct GiveUp {
    const char* name;
    std::function<void(HWND wait)> input;
};

const GiveUp kGiveUps[] = {
    {"mouse on Cancel", [](HWND wait) { ui_test::QueueClick(GetDlgItem(wait, IDCANCEL)); }},
    {"Esc", [](HWND) { ui_test::QueueKey(VK_ESCAPE); }},
    {"Tab and Space",
     [](HWND) {
         ui_test::QueueKey(VK_TAB);
         ui_test::QueueKey(VK_SPACE);
     }},
    {"Enter", [](HWND) { ui_test::QueueKey(VK_RETURN); }},
};

// 2, 4
TEST_F(KeyDerivationWait, CancelReturnsAtOnceAndTheDerivationRunsOutUnheard) {
    MakeStrongFile();
    Open();
    for (const GiveUp& giveUp : kGiveUps) {
        SCOPED_TRACE(giveUp.name);
        m_boxes.Clear();
        m_steered->hold = true;
        m_steered->finished = false;
        const int runsBefore = m_steered->runs;
        struct Seen {
            bool shown = false, ownerDisabled = false, cancelFocused = false;
            std::atomic<bool> securityRepaints{false}, waitRepaints{false}, answers{false};
        } seen;
        std::thread checker;
        {
            ui_test::ModalDialogs dialogs;
            dialogs.DriveKeyWait().Then([&](CDialog& wait) {
                HWND hwnd = wait.m_hWnd;
                seen.shown = IsWindowVisible(hwnd) != FALSE;
                seen.ownerDisabled = !IsWindowEnabled(m_hwnd);
                seen.cancelFocused = GetFocus() == GetDlgItem(hwnd, IDCANCEL);
                // Checked from another thread while the program's loop runs,
                // which then handles the input that gives up.
                checker = std::thread([&seen, hwnd, security = m_hwnd, &giveUp] {
                    seen.answers = ui_test::Answers(security) && ui_test::Answers(hwnd);
                    seen.securityRepaints = ui_test::Repaints(security);
                    seen.waitRepaints = ui_test::Repaints(hwnd);
                    giveUp.input(hwnd);
                });
            });
            ui_test::SetText(m_hwnd, IDC_SECURITY_PASSWORD, "pw");
            ui_test::Click(m_hwnd, IDOK);
            EXPECT_EQ(dialogs.Opened(), std::vector<UINT>{IDD_KEY_WAIT});
        }
        ASSERT_TRUE(checker.joinable());
        checker.join();
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.ownerDisabled);
        EXPECT_TRUE(seen.cancelFocused);
        EXPECT_TRUE(seen.answers);
        EXPECT_TRUE(seen.securityRepaints);
        EXPECT_TRUE(seen.waitRepaints);
        // Back while the derivation still waits.
        EXPECT_FALSE(m_steered->finished);
        EXPECT_TRUE(m_boxes.Ids().empty());
        ExpectBackAtTheField("pw");
        EXPECT_EQ(m_steered->runs, runsBefore + 1);

        // Let the abandoned derivation run out: what it derived goes nowhere.
        m_steered->hold = false;
        m_steered->release.Set();
        ASSERT_TRUE(m_steered->done.WaitFor(30000));
        for (int i = 0; i < 10; ++i)
            ui_test::PumpInput();
        EXPECT_FALSE(m_folder.Session().IsOpen());
        EXPECT_FALSE(m_dialog.HasEnded());
        m_steered->release.Reset();
        m_steered->done.Reset();
    }

    // The next Login is an ordinary one.
    ui_test::SetText(m_hwnd, IDC_SECURITY_PASSWORD, "pw");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    ASSERT_TRUE(m_folder.Session().IsOpen());
    EXPECT_NE(m_folder.Database().FindEntry("Bank"), nullptr);
    EXPECT_TRUE(m_boxes.Ids().empty());
}

} // namespace
