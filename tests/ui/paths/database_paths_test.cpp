// Database paths that cannot be used as they are, in the running main window.
// 1. Table of places: a folder under the database's name, a read-only file
//    holding a good database, a read-only file that is damaged, a file on a
//    drive that does not exist, a file in a folder that does not exist, and a
//    file another program holds open without sharing. For each: the main
//    window opens and the master password is asked for; login shows 102 only
//    where a file was opened but could not be read in full; saving a new
//    entry shows 103; whatever was under the name is byte for byte as before
//    (a folder stays a folder with its content); no temporary file is left
//    in the folder, only the kept copy of a damaged file, holding exactly
//    its bytes; nothing is created on the missing drive or folder.
// 2. A read-only good file: a change of master password from the Security
//    dialog cannot be saved: 103, the file unchanged, and the old password
//    still logs in.
// 3. A file the user has no permission to read: tried through the file's
//    access list; skipped with a message where the platform lets it be read
//    all the same (under Wine, which keeps no access lists of its own).
#include "database/info_database.h"
#include "framework/app.h"
#include "resource.h"
#include "support/ui_test_support.h"
#include "ui/keyfolio_dlg.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const char kPassword[] = "pw";

Bytes ReadBytes(const std::string& path) {
    Bytes bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    unsigned char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The names in `folder`, without "." and "..".
// The names in `folder`, but for the database's save lock ("<name>.lock"),
// which every save makes beside the file and keeps.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = found.cFileName;
        const bool saveLock = name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
        if (name != "." && name != ".." && !saveLock)
            names.insert(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A database file with two entries, saved by the program under "pw".
Bytes GoodDatabase(const std::string& path) {
    CInfoDatabase db(path);
    EXPECT_EQ(db.Open(kPassword), OpenResult::Opened);
    db.AddEntry({"Bank", "alice", "secret", "", "", ""});
    db.AddEntry({"Mail", "bob", "hunter2", "", "", ""});
    EXPECT_TRUE(db.Save());
    return ReadBytes(path);
}

// A drive letter with nothing behind it.
std::string MissingDrive() {
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        if (!(drives & (1u << (letter - 'A'))))
            return std::string(1, letter) + ":";
    }
    return "";
}

// Logs in by typing `password` and pressing OK.
ui_test::ModalDialogs::Action Login(std::string password) {
    return [password](CDialog& security) {
        ui_test::TypeMasterPassword(security.m_hWnd, password);
        ui_test::Click(security.m_hWnd, IDOK);
    };
}

class DatabasePaths : public ::testing::Test {
  protected:
    void TearDown() override { AfxGetApp()->m_pMainWnd = nullptr; }

    // Opens a main window on `path` and logs in with "pw"; returns the
    // string numbers of the boxes shown meanwhile.
    std::vector<UINT> OpenAndLogin(CKeyfolioDlg& dialog, const std::string& path) {
        dialog.m_strDataFile = path;
        AfxGetApp()->m_pMainWnd = &dialog;
        m_modals.Then(Login(kPassword));
        m_boxes.Clear();
        EXPECT_TRUE(dialog.Create());
        ui_test::PumpMessages();
        EXPECT_EQ(m_modals.Opened().back(), static_cast<UINT>(IDD_SECURITY));
        EXPECT_EQ(m_modals.Unexpected(), 0);
        return m_boxes.Ids();
    }

    // Types a new entry and presses Save; returns the boxes shown.
    std::vector<UINT> SaveNewEntry(HWND hwnd) {
        m_boxes.Clear();
        ui_test::Type(hwnd, IDC_DESCRIPTION, "Added");
        ui_test::Type(hwnd, IDC_USER_NAME, "carol");
        ui_test::Click(hwnd, IDC_SAVE);
        return m_boxes.Ids();
    }

    // The good files here are classic; the notice about them is not what
    // these tests are about.
    ui_test::WithoutClassicNotice m_quiet;
    ui_test::TempFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_modals;
};

// What a row prepares: the path to use, and what must hold afterwards.
struct Place {
    std::string path;
    std::string folder;                    // where to look for left-over files ("" none)
    bool isFile = false;                   // a file is under the name, to stay as it was
    Bytes bytes;                           // its content
    std::function<void()> release = [] {}; // before the checks
    std::function<void()> cleanup = [] {}; // after them
};

struct Row {
    const char* name;
    std::function<Place(const ui_test::TempFolder&)> prepare;
    std::vector<UINT> loginBoxes;
    bool keptCopy;                   // a copy "<name>.damaged" beside it
    std::vector<std::string> listed; // descriptions in the list after login
};

const Row kRows[] = {
    {"a folder under the name",
     [](const ui_test::TempFolder& folder) {
         Place place;
         place.path = folder.Path("keyfolioinfo.dat");
         place.folder = folder.Path();
         CreateDirectoryA(place.path.c_str(), nullptr);
         const std::string inside = place.path + "\\inside.txt";
         WriteBytes(inside, Bytes{4, 5, 6});
         place.cleanup = [inside] { DeleteFileA(inside.c_str()); };
         return place;
     },
     {},
     false,
     {}},
    {"a read-only file holding a good database",
     [](const ui_test::TempFolder& folder) {
         Place place;
         place.path = folder.Path("keyfolioinfo.dat");
         place.folder = folder.Path();
         place.isFile = true;
         place.bytes = GoodDatabase(place.path);
         SetFileAttributesA(place.path.c_str(), FILE_ATTRIBUTE_READONLY);
         return place;
     },
     {},
     false,
     {"Bank", "Mail"}},
    {"a read-only file that is damaged",
     [](const ui_test::TempFolder& folder) {
         Place place;
         place.path = folder.Path("keyfolioinfo.dat");
         place.folder = folder.Path();
         place.isFile = true;
         place.bytes = GoodDatabase(place.path);
         place.bytes.resize(place.bytes.size() - 5);
         WriteBytes(place.path, place.bytes);
         SetFileAttributesA(place.path.c_str(), FILE_ATTRIBUTE_READONLY);
         return place;
     },
     {IDS_LOAD_FAILED},
     true,
     {"Bank"}},
    {"a file on a drive that does not exist",
     [](const ui_test::TempFolder&) {
         Place place;
         place.path = MissingDrive() + "\\keyfolioinfo.dat";
         return place;
     },
     {},
     false,
     {}},
    {"a file in a folder that does not exist",
     [](const ui_test::TempFolder& folder) {
         Place place;
         place.path = folder.Path("missing\\keyfolioinfo.dat");
         place.folder = folder.Path();
         return place;
     },
     {},
     false,
     {}},
    {"a file held open by another program without sharing",
     [](const ui_test::TempFolder& folder) {
         Place place;
         place.path = folder.Path("keyfolioinfo.dat");
         place.folder = folder.Path();
         place.isFile = true;
         place.bytes = GoodDatabase(place.path);
         HANDLE held = CreateFileA(place.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         EXPECT_NE(held, INVALID_HANDLE_VALUE);
         place.release = [held] { CloseHandle(held); };
         return place;
     },
     {},
     false,
     {}},
};

// 1
TEST_F(DatabasePaths, UnusablePlacesReportAndKeepWhatIsThere) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ui_test::TempFolder folder;
        Place place = row.prepare(folder);
        ASSERT_NE(place.path[0], '\\') << "no free drive letter";
        const std::set<std::string> before =
            place.folder.empty() ? std::set<std::string>{} : Names(place.folder);

        CKeyfolioDlg dialog;
        EXPECT_EQ(OpenAndLogin(dialog, place.path), row.loginBoxes);
        HWND hwnd = dialog.m_hWnd;
        ASSERT_TRUE(IsWindow(hwnd)) << "the window stays open after login";
        EXPECT_EQ(ui_test::ListItems(hwnd, IDC_DESCRIPTION), row.listed);

        EXPECT_EQ(SaveNewEntry(hwnd), std::vector<UINT>{IDS_SAVE_FAILED});
        ui_test::Click(hwnd, IDCANCEL);
        EXPECT_FALSE(IsWindow(hwnd));
        AfxGetApp()->m_pMainWnd = nullptr;
        place.release();

        if (place.isFile) {
            EXPECT_EQ(ReadBytes(place.path), place.bytes) << "the file's content";
        } else if (!place.folder.empty() && place.path == folder.Path("keyfolioinfo.dat")) {
            EXPECT_TRUE(GetFileAttributesA(place.path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
            EXPECT_EQ(ReadBytes(place.path + "\\inside.txt"), (Bytes{4, 5, 6}));
        } else {
            EXPECT_FALSE(Exists(place.path));
        }
        if (!place.folder.empty()) {
            std::set<std::string> expected = before;
            if (row.keptCopy)
                expected.insert("keyfolioinfo.dat.damaged");
            EXPECT_EQ(Names(place.folder), expected);
        }
        if (row.keptCopy) {
            EXPECT_EQ(ReadBytes(place.path + ".damaged"), place.bytes);
        }
        place.cleanup();
    }
}

// 2
TEST_F(DatabasePaths, PasswordChangeOnAReadOnlyFileIsNotSaved) {
    const std::string path = m_folder.Path("keyfolioinfo.dat");
    const Bytes bytes = GoodDatabase(path);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);

    CKeyfolioDlg dialog;
    dialog.m_strDataFile = path;
    AfxGetApp()->m_pMainWnd = &dialog;
    bool stayedOpen = false;
    m_modals.Then([&](CDialog& security) {
        ui_test::Type(security.m_hWnd, IDC_SECURITY_PASSWORD, kPassword);
        ui_test::Click(security.m_hWnd, IDC_CHANGE);
        stayedOpen = !security.HasEnded();
        ui_test::Click(security.m_hWnd, IDOK);
    });
    m_modals.Then([](CDialog& change) {
        ui_test::Type(change.m_hWnd, IDC_NEW_PASSWORD, "new one");
        ui_test::Type(change.m_hWnd, IDC_CONFIRM_PASSWORD, "new one");
        ui_test::Click(change.m_hWnd, IDOK);
    });
    ASSERT_TRUE(dialog.Create());
    ui_test::PumpMessages();
    EXPECT_EQ(m_modals.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_CHANGE_PASSWORD}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_SAVE_FAILED});
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"keyfolioinfo.dat"});
    EXPECT_EQ(ui_test::ListItems(dialog.m_hWnd, IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail"}));

    CInfoDatabase reader(path);
    EXPECT_EQ(reader.Open(kPassword), OpenResult::Opened)
        << "the old password still opens the file";
}

// 3
TEST_F(DatabasePaths, FileWithoutPermissionToRead) {
    const std::string path = m_folder.Path("keyfolioinfo.dat");
    const Bytes bytes = GoodDatabase(path);

    // An access list that grants nothing: nobody may read the file.
    ACL empty;
    ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    const DWORD denied =
        SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &empty, nullptr);
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "the platform lets the file be read despite an access list that grants "
                        "nothing (setting it returned "
                     << denied << "); Wine keeps no file permissions of its own";
    }

    CKeyfolioDlg dialog;
    EXPECT_EQ(OpenAndLogin(dialog, path), std::vector<UINT>{});
    EXPECT_EQ(SaveNewEntry(dialog.m_hWnd), std::vector<UINT>{IDS_SAVE_FAILED});
    ui_test::Click(dialog.m_hWnd, IDCANCEL);
    AfxGetApp()->m_pMainWnd = nullptr;

    // Give the owner the file back to compare it.
    SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"keyfolioinfo.dat"});
}

} // namespace
