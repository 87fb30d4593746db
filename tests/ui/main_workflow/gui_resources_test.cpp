// GDI and USER objects that the windows create or replace are freed: the
// counts after many rounds stay within a small constant of the counts after
// the first round (which pays for what the platform creates once).
// 1. The About box opened and closed 50 times (its logo).
// 2. The generator opened, used and closed 50 times.
// 3. A login, then 50 edits, saved or cancelled.
// 4. The main window opened and closed 10 times (its pictures replace the
//    bitmaps that the template's controls loaded).
#include "support/gui_resources.h"
#include "workflow_support.h"

#include <functional>

using namespace workflow_test;

namespace {

constexpr long kSlack = 3;

struct Counts {
    long gdi, user;
};
Counts Now() {
    ui_test::PumpMessages();
    return {static_cast<long>(ui_test::GdiObjectCount()),
            static_cast<long>(ui_test::UserObjectCount())};
}

// Runs `round` once, then `times` more, and compares the counts.
void ExpectNoGrowth(const char* what, int times, const std::function<void(int)>& round) {
    round(0);
    const Counts first = Now();
    ASSERT_GT(first.gdi, 0) << "the platform counts no GDI objects";
    for (int i = 1; i <= times; ++i)
        round(i);
    const Counts last = Now();
    EXPECT_LE(last.gdi - first.gdi, kSlack)
        << what << ": GDI objects " << first.gdi << " -> " << last.gdi;
    EXPECT_LE(last.user - first.user, kSlack)
        << what << ": USER objects " << first.user << " -> " << last.user;
}

class GuiResources : public WorkflowTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
    }
};

// 1
TEST_F(GuiResources, AboutBox) {
    ExpectNoGrowth("About", 50, [this](int) {
        m_dialogs.Then([](CDialog& about) { ui_test::Click(about.m_hWnd, IDOK); });
        ui_test::Click(Hwnd(), IDC_ABOUT);
    });
    EXPECT_EQ(m_dialogs.Opened().size(), 52u); // Security, then 51 About boxes
}

// 2
TEST_F(GuiResources, Generator) {
    ChooseFromList(Hwnd(), "Bank");
    ExpectNoGrowth("generator", 50, [this](int round) {
        m_dialogs.Then([round](CDialog& generator) {
            ui_test::Click(generator.m_hWnd, IDC_GENERATE);
            ui_test::Click(generator.m_hWnd, round % 2 ? IDOK : IDCANCEL);
        });
        ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
    });
    ui_test::Click(Hwnd(), IDC_CANCEL_ENTRY);
}

// 3
TEST_F(GuiResources, Edits) {
    ExpectNoGrowth("edits", 50, [this](int round) {
        ChooseFromList(Hwnd(), round % 2 ? "Bank" : "Mail");
        ui_test::Type(Hwnd(), IDC_HINT, "hint " + std::to_string(round));
        ui_test::Click(Hwnd(), round % 3 ? IDC_SAVE : IDC_CANCEL_ENTRY);
    });
}

// 4
TEST_F(GuiResources, MainWindow) {
    ExpectNoGrowth("main window", 10, [this](int) {
        Discard();
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
    });
}

} // namespace
