// Shared pieces of the master-password dialog tests: a database file in a
// folder of its own, made and read back through a database of its own; and
// actions for the Change Password dialog when the Security dialog opens it
// modally.
#pragma once

#include "database/info_database.h"
#include "keeper/keeper_session.h"
#include "database/info_database_probe.h"
#include "framework/dialog.h"
#include "support/test_services.h"
#include "resource.h"
#include "support/ui_test_support.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace security_test {

// The six texts of one entry, in the file's order.
struct Entry {
    std::string description, userName, password, hint, comments, url;
    bool operator==(const Entry&) const = default;
};

inline const std::vector<Entry>& SampleEntries() {
    static const std::vector<Entry> entries = {
        {"Bank", "alice", "s3cret", "pet", "", "http://bank.example"},
        {"Mail", "bob", "  two blanks  ", "", "line one\r\nline two", "mail.exe -x"},
    };
    return entries;
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What a fresh database reads from a file under one password.
struct Reading {
    bool loaded = false;
    bool matches = false;
    std::vector<Entry> entries; // in the order of `expected` given to ReadFile
};

// A folder with the database path in it (no file yet) and the database the
// dialog under test works on, as the main window would hand it over.
class DatabaseFolder {
  public:
    DatabaseFolder() : m_path(m_folder.Path("keyfolioinfo.dat")) { m_session.SetPath(m_path); }

    const std::string& Path() const { return m_path; }
    // The session the dialog under test works on, and what it holds.
    KeeperSession& Session() { return m_session; }
    const CInfoDatabase& Database() const { return m_session.Database(); }

    // Writes the file under `password` with `entries`, through a database of
    // its own.
    void MakeFile(const std::string& password,
                  const std::vector<Entry>& entries = SampleEntries()) const {
        // Made anew whatever is there: the password is taken as an open that
        // finds no file takes it.
        CInfoDatabase writer(m_path);
        writer.OpenRead(password.c_str(), FileLayer::ReadStatus::NotFound, {});
        for (const Entry& e : entries)
            writer.AddEntry({e.description.c_str(), e.userName.c_str(), e.password.c_str(),
                             e.hint.c_str(), e.comments.c_str(), e.url.c_str()});
        writer.Save();
    }

    // A file that ends inside its second entry: it opens, but cannot be read
    // through under any password.
    void MakeDamagedFile(const std::string& password) const {
        MakeFile(password);
        std::vector<unsigned char> bytes = ReadBytes(m_path);
        bytes.resize(bytes.size() - 5);
        WriteBytes(m_path, bytes);
    }

    // Loads the file with a fresh database under `password`; the entries
    // found under the descriptions of `expected` (missing ones left empty).
    Reading ReadFile(const std::string& password,
                     const std::vector<Entry>& expected = SampleEntries()) const {
        CInfoDatabase reader(m_path);
        Reading reading;
        const OpenResult opened = reader.Open(password.c_str());
        reading.loaded = opened != OpenResult::Unreadable;
        reading.matches = opened == OpenResult::Opened;
        for (const Entry& e : expected) {
            Entry found;
            if (const CInfoEntry* entry = reader.FindEntry(e.description.c_str()))
                found = {
                    entry->Description(), entry->UserName(), std::string(entry->Password().View()),
                    entry->Hint(),        entry->Comments(), entry->Url()};
            reading.entries.push_back(found);
        }
        return reading;
    }

  private:
    ui_test::TempFolder m_folder;
    std::string m_path;
    KeeperSession m_session;
};

// The state of the Change Password dialog when its OK button had been
// handled, for an action that had to close it afterwards.
struct ChangeSeen {
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool endedByOk = false;
    std::string newText, confirmText;
};

// Types the two new-password fields and presses OK; when the dialog stays
// open (the entries differ) it is cancelled. `seen` (optional) records what
// the dialog showed.
inline ui_test::ModalDialogs::Action EnterNewPassword(std::string newText, std::string confirm,
                                                      ChangeSeen* seen = nullptr) {
    return [=](CDialog& dialog) {
        HWND hwnd = dialog.m_hWnd;
        ui_test::Type(hwnd, IDC_NEW_PASSWORD, newText);
        ui_test::Type(hwnd, IDC_CONFIRM_PASSWORD, confirm);
        ChangeSeen state;
        state.owner = GetWindow(hwnd, GW_OWNER);
        state.ownerEnabled = state.owner && IsWindowEnabled(state.owner);
        ui_test::Click(hwnd, IDOK);
        state.endedByOk = dialog.HasEnded();
        if (!state.endedByOk) {
            state.newText = ui_test::Text(hwnd, IDC_NEW_PASSWORD);
            state.confirmText = ui_test::Text(hwnd, IDC_CONFIRM_PASSWORD);
            ui_test::Click(hwnd, IDCANCEL);
        }
        if (seen)
            *seen = state;
    };
}

// Types into both fields and presses Cancel.
inline ui_test::ModalDialogs::Action CancelNewPassword(std::string newText, std::string confirm) {
    return [=](CDialog& dialog) {
        ui_test::Type(dialog.m_hWnd, IDC_NEW_PASSWORD, newText);
        ui_test::Type(dialog.m_hWnd, IDC_CONFIRM_PASSWORD, confirm);
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
    };
}

} // namespace security_test
