// Settings that cannot be written, with the application's folders folders
// of the test's own.
// 1. For every reason a writing fails (the settings folder cannot be made,
//    a folder stands in the file's place, no roaming folder is known) and
//    for each place that writes (the main window's position at exit, the
//    generator's rules as it closes, a classic file for which "Don't ask
//    again for this file" was ticked at the notice after the login, with
//    No): the first failed writing shows message
//    "Keyfolio can't save its settings in %1. ..." naming the settings file
//    (its name alone when no folder is known); closing again in the same
//    run shows nothing more.
#include "settings_test_support.h"
#include "framework/app.h"
#include "framework/message_box.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "database/info_database.h"
#include "ui/keyfolio_dlg.h"
#include "ui/passgen_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using settings_test::ReadBytes;
using settings_test::WriteBytes;

namespace {

enum class Reason { FolderCannotBeMade, FolderInTheFilesPlace, NoRoamingFolder };

struct Why {
    const char* name;
    Reason reason;
};

const Why kReasons[] = {
    {"the settings folder cannot be made", Reason::FolderCannotBeMade},
    {"a folder in the settings file's place", Reason::FolderInTheFilesPlace},
    {"no roaming folder is known", Reason::NoRoamingFolder},
};

class FailedWriting : public ::testing::Test {
  protected:
    void TearDown() override {
        AfxGetApp()->m_pMainWnd = nullptr;
        AfxGetApp()->SetProfileFolders(std::nullopt);
    }

    // Opens the main window, logs in and closes it with Exit.
    void CloseMainWindow(const ui_test::TempFolder& folder) {
        CKeyfolioDlg dialog;
        dialog.m_strDataFile = folder.Path("keyfolioinfo.dat");
        AfxGetApp()->m_pMainWnd = &dialog;
        m_modals.Then([](CDialog& security) { ui_test::Click(security.m_hWnd, IDOK); });
        ASSERT_TRUE(dialog.Create());
        ui_test::PumpMessages();
        ASSERT_TRUE(IsWindow(dialog.m_hWnd));
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
        EXPECT_FALSE(IsWindow(dialog.m_hWnd));
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    // Logs in to a classic file and answers the notice about it with the tick
    // and No; the window then goes without its Exit (which would write its
    // position).
    void DeclineTheNotice(const ui_test::TempFolder& folder) {
        const std::string path = folder.Path("classic.dat");
        {
            CInfoDatabase writer(path);
            writer.OpenRead("", FileLayer::ReadStatus::NotFound, {});
            writer.AddEntry({"Bank", "alice", "pw", "", "", ""});
            ASSERT_TRUE(writer.Save());
        }
        auto dialog = std::make_unique<CKeyfolioDlg>();
        dialog->m_strDataFile = path;
        AfxGetApp()->m_pMainWnd = dialog.get();
        bool noticed = false;
        m_modals.Then([](CDialog& security) { ui_test::Click(security.m_hWnd, IDOK); })
            .Then([&](CDialog& notice) {
                noticed = notice.TemplateId() == IDD_CLASSIC_NOTICE;
                ui_test::Click(notice.m_hWnd, IDC_CLASSIC_DONT_ASK);
                ui_test::Click(notice.m_hWnd, IDCANCEL);
            });
        ASSERT_TRUE(dialog->Create());
        ui_test::PumpMessages();
        EXPECT_TRUE(noticed);
        AfxGetApp()->m_pMainWnd = nullptr;
        dialog.reset();
        ui_test::PumpMessages();
    }

    static void CloseGenerator(const ui_test::TempFolder&) {
        CPassgenDlg dialog;
        ASSERT_TRUE(dialog.Create());
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
        EXPECT_FALSE(IsWindow(dialog.m_hWnd));
    }

    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_modals;
};

// 1
TEST_F(FailedWriting, IsToldOnceNamingTheFile) {
    struct Writer {
        const char* name;
        std::function<void(const ui_test::TempFolder&)> close;
    };
    const Writer writers[] = {
        {"the main window's position at exit",
         [this](const ui_test::TempFolder& folder) { CloseMainWindow(folder); }},
        {"the generator's rules as it closes", &FailedWriting::CloseGenerator},
        {"a classic file not to ask about again",
         [this](const ui_test::TempFolder& folder) { DeclineTheNotice(folder); }},
    };
    for (const Why& why : kReasons) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(why.name) + ", " + writer.name);
            ui_test::TempFolder folder;
            const std::string roaming = folder.Path("Roaming");
            ASSERT_TRUE(CreateDirectoryA(roaming.c_str(), nullptr));
            const std::string settingsFolder = roaming + "\\Keyfolio";
            const std::string settings = settingsFolder + "\\keyfolio.ini";
            std::string named = settings;
            switch (why.reason) {
            case Reason::FolderCannotBeMade:
                ASSERT_TRUE(WriteBytes(settingsFolder, "not a folder"));
                break;
            case Reason::FolderInTheFilesPlace:
                ASSERT_TRUE(CreateDirectoryA(settingsFolder.c_str(), nullptr));
                ASSERT_TRUE(CreateDirectoryA(settings.c_str(), nullptr));
                break;
            case Reason::NoRoamingFolder:
                named = "keyfolio.ini";
                break;
            }
            AfxGetApp()->SetProfileFolders(
                SettingsFolders{why.reason == Reason::NoRoamingFolder ? std::string() : roaming,
                                folder.Path("Local"), folder.Path("Windows")});
            m_boxes.Clear();

            writer.close(folder);
            if (HasFatalFailure())
                return;
            ASSERT_EQ(m_boxes.Calls().size(), 1u);
            const test_services::MessageBoxCall& box = m_boxes.Calls()[0];
            EXPECT_EQ(box.stringId, static_cast<UINT>(IDS_SETTINGS_NOT_SAVED));
            EXPECT_EQ(box.text,
                      FormatMessageText(LoadResourceString(IDS_SETTINGS_NOT_SAVED).c_str(),
                                        named.c_str()));
            EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

            writer.close(folder);
            EXPECT_EQ(m_boxes.Calls().size(), 1u) << "told once in a run";
            AfxGetApp()->SetProfileFolders(std::nullopt);
        }
    }
}

} // namespace
