// The settings taken over on the first start from where earlier versions
// kept them, with the application's folders (roaming and local application
// data, the Windows folder) folders of the test's own.
// 1. Where the earlier settings are (the Windows folder's keyfolio.ini, the
//    copy VirtualStore redirected a 32-bit program's writes to, both,
//    neither; a settings file there already; the user's folder named with
//    characters outside the code page; a settings file that cannot be made)
//    decides where the main window opens and the generator's length: the
//    settings file there already, else the redirected copy, else the Windows
//    folder's file, else the defaults (centred, 8). A file taken over is
//    copied byte for byte into %APPDATA%\Keyfolio\keyfolio.ini as soon as
//    the window has read its position. Closing the generator and the window
//    writes the length and the position there. The earlier files stay byte
//    for byte as they were, and nothing is added beside them. When the file
//    cannot be made, the window still starts with the earlier settings, and
//    the failed writings show one message naming the file, not one for each.
// 2. Two programs taking the settings over at once, one writing a setting
//    as soon as it has them: the file ends up with the earlier settings and
//    that setting, and no copy of either program is left behind.
#include "settings_test_support.h"

#include "framework/app.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/keyfolio_dlg.h"
#include "ui/passgen_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

using settings_test::ReadBytes;
using settings_test::WriteBytes;

namespace {

using ui_test::WideText;

using settings_test::WindowRect;
using settings_test::WorkArea;
using win_test::MakeFolders;

// The names in `folder` (UTF-16 as the system has them); empty when there
// is no such folder.
std::set<std::wstring> Names(const std::string& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((WideText(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The integer the platform reads from the file at `path`.
int ReadsAt(const std::string& path, const char* section, const char* key, int defaultValue) {
    const std::wstring file = WideText(path);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()); // no cache
    return static_cast<int>(GetPrivateProfileIntW(WideText(section).c_str(), WideText(key).c_str(),
                                                  defaultValue, file.c_str()));
}

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::string Settings(int x, int y, int length) {
    return "[Location]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) +
           "\r\n[Passgen]\r\nLength=" + std::to_string(length) + "\r\n";
}

const std::string kWindowsFolderFile = Settings(120, 90, 17);
const std::string kRedirectedCopy = Settings(140, 70, 11);
const std::string kSettingsFile = Settings(160, 60, 23);

// The folders of one row, in a test folder of its own.
struct Folders {
    explicit Folders(const std::string& roamingName)
        : roaming(temp.Path(roamingName)), local(temp.Path("Local")),
          windows(temp.Path("Windows")) {}

    SettingsFolders Given() const { return {roaming, local, windows}; }
    std::string SettingsFolder() const { return roaming + "\\Keyfolio"; }
    std::string SettingsFile() const { return SettingsFolder() + "\\keyfolio.ini"; }
    std::string WindowsFile() const { return windows + "\\keyfolio.ini"; }
    // Where VirtualStore keeps a redirected copy of WindowsFile: the same
    // path without its drive, under the local folder's VirtualStore.
    std::string RedirectedFolder() const { return local + "\\VirtualStore" + windows.substr(2); }
    std::string RedirectedFile() const { return RedirectedFolder() + "\\keyfolio.ini"; }

    ui_test::TempFolder temp;
    std::string roaming, local, windows;
};

// 1
struct MoveCase {
    const char* name;
    const char* roamingName; // the roaming folder's name (UTF-8)
    std::optional<std::string> windowsFolderFile, redirectedCopy, settingsFile;
    bool settingsFileCannotBeMade; // a file stands where its folder would go
    std::optional<POINT> opensAt;  // none: centred
    int length;
    const std::string* takenOver; // the earlier file the settings file copies
};

const MoveCase kMoveCases[] = {
    {"neither: the defaults", "Roaming", {}, {}, {}, false, {}, 8, nullptr},
    {"the Windows folder's file",
     "Roaming",
     kWindowsFolderFile,
     {},
     {},
     false,
     POINT{120, 90},
     17,
     &kWindowsFolderFile},
    {"the redirected copy",
     "Roaming",
     {},
     kRedirectedCopy,
     {},
     false,
     POINT{140, 70},
     11,
     &kRedirectedCopy},
    {"both: the redirected copy, where the program's writings went",
     "Roaming",
     kWindowsFolderFile,
     kRedirectedCopy,
     {},
     false,
     POINT{140, 70},
     11,
     &kRedirectedCopy},
    {"a settings file there already: the earlier ones are left alone", "Roaming",
     kWindowsFolderFile, kRedirectedCopy, kSettingsFile, false, POINT{160, 60}, 23, &kSettingsFile},
    {"the user's folder named outside the code page",
     "Roaming-\xCE\xA9\xE8\xA8\xAD",
     kWindowsFolderFile,
     {},
     {},
     false,
     POINT{120, 90},
     17,
     &kWindowsFolderFile},
    {"the settings file cannot be made: the earlier settings all the same",
     "Roaming",
     kWindowsFolderFile,
     {},
     {},
     true,
     POINT{120, 90},
     17,
     nullptr},
};

class SettingsMove : public ::testing::Test {
  protected:
    void TearDown() override {
        AfxGetApp()->m_pMainWnd = nullptr;
        AfxGetApp()->SetProfileFolders(std::nullopt);
    }

    // Puts the row's files in place (the roaming folder is made already) and
    // gives the application the folders.
    void Prepare(const MoveCase& row, const Folders& folders) {
        ASSERT_TRUE(MakeFolders(folders.local));
        ASSERT_TRUE(MakeFolders(folders.windows));
        if (row.windowsFolderFile) {
            ASSERT_TRUE(WriteBytes(folders.WindowsFile(), *row.windowsFolderFile));
        }
        if (row.redirectedCopy) {
            ASSERT_TRUE(MakeFolders(folders.RedirectedFolder()));
            ASSERT_TRUE(WriteBytes(folders.RedirectedFile(), *row.redirectedCopy));
        }
        if (row.settingsFile) {
            ASSERT_TRUE(MakeFolders(folders.SettingsFolder()));
            ASSERT_TRUE(WriteBytes(folders.SettingsFile(), *row.settingsFile));
        }
        if (row.settingsFileCannotBeMade) {
            ASSERT_TRUE(WriteBytes(folders.SettingsFolder(), "not a folder"));
        }
        AfxGetApp()->SetProfileFolders(folders.Given());
    }

    // An earlier file is as the row left it, byte for byte, alone in its
    // folder; with none, the folder holds nothing.
    static void ExpectUntouched(const std::optional<std::string>& content, const std::string& file,
                                const std::string& folder) {
        const std::set<std::wstring> names = Names(folder);
        if (content) {
            EXPECT_EQ(ReadBytes(file), content) << file;
            EXPECT_EQ(names, std::set<std::wstring>{L"keyfolio.ini"}) << folder;
        } else {
            EXPECT_TRUE(names.empty()) << folder << " holds " << names.size() << " names";
        }
    }

    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_modals;
};

// 1
TEST_F(SettingsMove, StartsWithTheSettingsFromWhereTheyAreAndLeavesTheOldOnesAlone) {
    for (const MoveCase& row : kMoveCases) {
        SCOPED_TRACE(row.name);
        Folders folders(row.roamingName);
        if (!MakeFolders(folders.roaming)) {
            // Under Wine file names take the host's locale, which may have no
            // form for characters beyond ASCII.
            ASSERT_FALSE(IsAscii(row.roamingName)) << folders.roaming;
            std::printf("[ SKIPPED  ] %s: this system cannot name such a folder\n", row.name);
            continue;
        }
        Prepare(row, folders);
        if (HasFatalFailure())
            return;
        m_boxes.Clear();
        EXPECT_EQ(AfxGetApp()->GetProfilePath(), folders.SettingsFile());

        // The main window reads its position as it opens.
        CKeyfolioDlg dialog;
        dialog.m_strDataFile = folders.temp.Path("keyfolioinfo.dat");
        AfxGetApp()->m_pMainWnd = &dialog;
        m_modals.Then([](CDialog& security) { ui_test::Click(security.m_hWnd, IDOK); });
        ASSERT_TRUE(dialog.Create());
        ui_test::PumpMessages();
        HWND main = dialog.m_hWnd;
        ASSERT_TRUE(IsWindow(main));
        const RECT rect = WindowRect(main);
        if (row.opensAt) {
            EXPECT_EQ(rect.left, row.opensAt->x);
            EXPECT_EQ(rect.top, row.opensAt->y);
        } else {
            const RECT area = WorkArea();
            EXPECT_NEAR(rect.left + rect.right, area.left + area.right, 2) << "centred";
            EXPECT_NEAR(rect.top + rect.bottom, area.top + area.bottom, 2) << "centred";
        }
        if (row.takenOver)
            EXPECT_EQ(ReadBytes(folders.SettingsFile()), *row.takenOver) << "copied as it was";
        else
            EXPECT_FALSE(ReadBytes(folders.SettingsFile())) << "no file before a writing";

        CPassgenDlg generator;
        ASSERT_TRUE(generator.Create());
        EXPECT_EQ(ui_test::Text(generator.m_hWnd, IDC_PASSGEN_LENGTH), std::to_string(row.length));
        ui_test::Click(generator.m_hWnd, IDCANCEL);
        EXPECT_FALSE(IsWindow(generator.m_hWnd));
        ui_test::Click(main, IDCANCEL);
        EXPECT_FALSE(IsWindow(main));
        AfxGetApp()->m_pMainWnd = nullptr;

        if (row.settingsFileCannotBeMade) {
            ASSERT_EQ(m_boxes.Calls().size(), 1u) << "one message for every failed writing";
            EXPECT_EQ(m_boxes.Calls()[0].stringId, static_cast<UINT>(IDS_SETTINGS_NOT_SAVED));
            EXPECT_NE(m_boxes.Calls()[0].text.find(folders.SettingsFile()), std::string::npos)
                << m_boxes.Calls()[0].text;
            EXPECT_EQ(ReadBytes(folders.SettingsFolder()), "not a folder");
        } else {
            EXPECT_TRUE(m_boxes.Calls().empty());
            const std::string file = folders.SettingsFile();
            EXPECT_EQ(ReadsAt(file, "Location", "X", -1), rect.left);
            EXPECT_EQ(ReadsAt(file, "Location", "Y", -1), rect.top);
            EXPECT_EQ(ReadsAt(file, "Passgen", "Length", -1), row.length);
            EXPECT_EQ(Names(folders.SettingsFolder()), std::set<std::wstring>{L"keyfolio.ini"})
                << "nothing left of the copy";
        }
        ExpectUntouched(row.windowsFolderFile, folders.WindowsFile(), folders.windows);
        ExpectUntouched(row.redirectedCopy, folders.RedirectedFile(), folders.RedirectedFolder());
        AfxGetApp()->SetProfileFolders(std::nullopt);
    }
}

// 2
struct Program {
    SettingsFile* file;
    bool writes; // writes Location X = 5 once it has read
    HANDLE go;
    int readX = 0;
    bool wrote = false;
};

DWORD WINAPI RunProgram(LPVOID parameter) {
    auto* program = static_cast<Program*>(parameter);
    WaitForSingleObject(program->go, INFINITE);
    program->readX = program->file->ReadInt("Location", "X", -1);
    if (program->writes)
        program->wrote = program->file->WriteInt("Location", "X", 5);
    return 0;
}

TEST(SettingsMoveAtOnce, TheFirstTakeOverStandsAndKeepsWhatWasWrittenSince) {
    // The second program takes its settings over from a large file: its copy
    // is still being made when the first has taken a small one over and
    // written, so its rename comes last, where replacing would lose the
    // writing.
    std::string large = Settings(130, 80, 19);
    while (large.size() < 16 * 1024 * 1024)
        large += "; padding padding padding padding padding padding padding padding\r\n";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Folders folders("Roaming");
        ASSERT_TRUE(MakeFolders(folders.roaming));
        ASSERT_TRUE(MakeFolders(folders.windows));
        ASSERT_TRUE(MakeFolders(folders.local));
        ASSERT_TRUE(WriteBytes(folders.WindowsFile(), kWindowsFolderFile));
        const std::string largeFile = folders.local + "\\large.ini";
        ASSERT_TRUE(WriteBytes(largeFile, large));
        const SettingsPlaces places = SettingsPlacesIn(folders.Given(), kSettingsFileName);
        SettingsFile first(places), second({places.file, {largeFile}});
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        Program programs[] = {{&first, true, go}, {&second, false, go}};
        HANDLE threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = CreateThread(nullptr, 0, RunProgram, &programs[i], 0, nullptr);
        SetEvent(go);
        WaitForMultipleObjects(2, threads, TRUE, INFINITE);
        for (HANDLE thread : threads)
            CloseHandle(thread);
        CloseHandle(go);

        EXPECT_TRUE(programs[0].wrote);
        const std::string file = folders.SettingsFile();
        const int y = ReadsAt(file, "Location", "Y", -1);
        EXPECT_EQ(ReadsAt(file, "Location", "X", -1), 5) << "the writing stands";
        EXPECT_TRUE(y == 90 || y == 80) << "one take-over stands: Y " << y;
        EXPECT_EQ(ReadsAt(file, "Passgen", "Length", -1), y == 90 ? 17 : 19);
        EXPECT_EQ(Names(folders.SettingsFolder()), std::set<std::wstring>{L"keyfolio.ini"})
            << "no copy left behind";
        EXPECT_EQ(ReadBytes(folders.WindowsFile()), kWindowsFolderFile);
    }
}

} // namespace
