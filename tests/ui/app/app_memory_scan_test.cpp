// What the running programs leave of their secrets in their memory, seen
// from outside as someone who can read all of it would: a started copy of
// keyfolio.exe on a file of three entries, logged in through its Security
// dialog (the master password typed into its field one character at a
// time), its entries picked in the description box, and its whole memory
// (every committed, readable region, through the handle CreateProcess gave:
// the program's own DACL refuses OpenProcess) searched for each secret: the
// master password and every entry's password as ANSI bytes and as UTF-16,
// the classic file key (the 50 plain bytes, worked out here from the file
// and the master password) and a strong file's derived key.
// Each moment's counts are printed.
// 1. The Security dialog just closed: none of the typed master password,
//    nothing of the file's key, no entry's password.
// 2. An entry shown: only its password has copies (in its field, UTF-16);
//    once another is picked, none of the first's; never the master password
//    or the key.
// 3. Locked: none of anything.
// 4. A strong file, an entry shown: neither the key derived from the master
//    password nor the plain key of the classic content it seals, nor the
//    master password.
// 5. keyfolio-cli waiting at its confirmation prompt (rm without --yes)
//    after it opened the file: none of the master password, of the key, of
//    any entry's password.
#include "app_test_support.h"
#include "database/info_database_probe.h"
#include "support/memory_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace app_test;

namespace {

const char kMaster[] = "Qx7-MasterOfTheScan-4w";
struct Shown {
    const char* description;
    const char* userName;
    const char* password;
};
const Shown kEntries[] = {
    {"Alpha", "user-alpha", "Alpha-Pw-9k2JmQ7z"},
    {"Beta", "user-beta", "Beta-Pw-3vX8nR5t"},
    {"Gamma", "user-gamma", "Gamma-Pw-6hL1cY4p"},
};
const std::size_t kAlpha = 0, kBeta = 1, kGamma = 2;

using Bytes = std::vector<unsigned char>;

// Searched for: the secret without its first and last two characters, so
// that a copy whose ends were written over (a buffer "emptied" by a zero in
// its first character) is found too.
std::string Middle(const std::string& secret) {
    return secret.substr(2, secret.size() - 4);
}
ui_test::SecretForms Forms(const char* secret) {
    std::string text = Middle(secret);
    return ui_test::SecretForms::Taking(text);
}
// A key's bytes, searched for as they are (they are no text).
ui_test::MaskedSecret KeyBytes(const Bytes& key) {
    if (key.size() < 8)
        return {}; // none: nothing is searched for
    return ui_test::MaskedSecret::Ansi(Middle(std::string(key.begin(), key.end())));
}

// The copies of the master password, of each entry's password and of the
// keys in a process's memory at one moment.
struct Found {
    ui_test::Copies master;
    ui_test::Copies entries[3];
    int fileKey = 0;
    int derivedKey = 0;

    bool AnyPassword() const {
        for (const ui_test::Copies& entry : entries)
            if (entry.Total() != 0)
                return true;
        return false;
    }
};

// The keys of the file a test runs on, and the masked forms searched for.
struct Keys {
    Bytes fileKey;    // the classic content's file key, in the clear
    Bytes derivedKey; // a strong file's key; empty for a classic file
};

Found Look(const char* moment, HANDLE process, const Keys& keys) {
    std::vector<ui_test::SecretForms> texts{Forms(kMaster)};
    for (const Shown& entry : kEntries)
        texts.push_back(Forms(entry.password));
    std::vector<const ui_test::MaskedSecret*> all;
    for (const ui_test::SecretForms& text : texts) {
        all.push_back(&text.ansi);
        all.push_back(&text.utf16);
    }
    const ui_test::MaskedSecret fileKey = KeyBytes(keys.fileKey);
    const ui_test::MaskedSecret derivedKey = KeyBytes(keys.derivedKey);
    all.push_back(&fileKey);
    all.push_back(&derivedKey);
    const std::vector<int> counts = ui_test::CountInMemory(process, all);
    Found found;
    found.master = {counts[0], counts[1]};
    for (std::size_t i = 0; i < 3; ++i)
        found.entries[i] = {counts[2 + 2 * i], counts[3 + 2 * i]};
    found.fileKey = counts[8];
    found.derivedKey = keys.derivedKey.empty() ? 0 : counts[9];
    std::printf("%s: master password %d (ANSI) + %d (UTF-16)", moment, found.master.ansi,
                found.master.utf16);
    for (std::size_t i = 0; i < 3; ++i)
        std::printf(", %s %d + %d", kEntries[i].description, found.entries[i].ansi,
                    found.entries[i].utf16);
    std::printf(", file key %d", found.fileKey);
    if (!keys.derivedKey.empty())
        std::printf(", derived key %d", found.derivedKey);
    std::printf("\n");
    return found;
}

Bytes ReadFileBytes(const std::string& path) {
    Bytes bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!bytes.empty() &&
        !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
        got = 0;
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

// Writes the file of the three entries at `path` (classic or strong) and
// tells its keys, worked out from the file as it lies on the disk.
void MakeFile(const std::string& path, FileFormat format, Keys& keys) {
    // A strong key quick to derive, well within what the program accepts
    // without asking.
    const ScopedStrongArgon2idLimits quick(
        {{1024, 1, 1}, kStrongArgon2idLimits.minimum, kStrongArgon2idLimits.maximum});
    CInfoDatabase database(path);
    ASSERT_EQ(database.Open(kMaster), OpenResult::Opened) << path;
    for (const Shown& entry : kEntries)
        database.AddEntry({entry.description, entry.userName, entry.password, "", "", ""});
    ASSERT_TRUE(database.SaveInFormat(format)) << path;
    const Bytes file = ReadFileBytes(path);
    if (format == FileFormat::Classic) {
        keys.fileKey = InfoDatabaseProbe::PlainFileKey(file, kMaster);
    } else {
        keys.derivedKey = Probe(database).StrongKeyBytes();
        StrongHeader header;
        Bytes content;
        ASSERT_TRUE(ReadStrongHeader(file, header));
        ASSERT_TRUE(OpenStrongFile(file, header, database.StrongFileKey(), content));
        keys.fileKey = InfoDatabaseProbe::PlainFileKey(content, kMaster);
        ASSERT_EQ(keys.derivedKey.size(), kAes256KeyLength);
    }
    ASSERT_EQ(keys.fileKey.size(), 50u);
}

// Types `text` into edit control `edit` of another process one character at
// a time, as the keyboard does (no message carries the whole text), and
// waits until the field holds all of it.
bool TypeInto(HWND edit, const char* text) {
    for (const char* c = text; *c; ++c)
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
    const auto length = static_cast<LRESULT>(std::strlen(text));
    return WaitUntil([&] { return SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0) == length; });
}

class MemoryOfTheProgram : public ::testing::Test {
  protected:
    // Starts the program on a file of `format` and logs in.
    void StartOn(FileFormat format) {
        ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
        const std::string path = m_data.Path("keyfolioinfo.dat");
        MakeFile(path, format, m_keys);
        if (HasFatalFailure())
            return;
        m_copy = std::make_unique<Copy>(ProgramPath(), "\"" + path + "\"", m_data.Path());
        ASSERT_TRUE(m_copy->Started());
        HWND security = WaitForDialog(m_copy->Id(), "Security");
        ASSERT_NE(security, nullptr);
        ASSERT_TRUE(TypeInto(GetDlgItem(security, IDC_SECURITY_PASSWORD), kMaster));
        PressButton(security, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(security); }));
        m_main = FindMainWindow(m_copy->Id());
        ASSERT_NE(m_main, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ListedEntries(m_main) == 3; }));
    }

    // Picks the entry of `entry` in the description box, as the list does
    // when one is chosen, and waits until it is shown (its user name: a
    // password field gives another program no text).
    void Pick(const Shown& entry) {
        HWND box = GetDlgItem(m_main, IDC_DESCRIPTION);
        const LRESULT index = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(entry.description));
        ASSERT_GE(index, 0) << entry.description;
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(m_main, WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(box));
        ASSERT_TRUE(WaitUntil([&] {
            // GetWindowText gives another program's edit control no text of
            // its own: the control is asked.
            char text[64] = {};
            SendMessageA(GetDlgItem(m_main, IDC_USER_NAME), WM_GETTEXT, sizeof text,
                         reinterpret_cast<LPARAM>(text));
            return std::string(text) == entry.userName;
        })) << entry.description;
    }

    Found Look(const char* moment) const { return ::Look(moment, m_copy->Handle(), m_keys); }

    ui_test::TempFolder m_data;
    Keys m_keys;
    std::unique_ptr<Copy> m_copy;
    HWND m_main = nullptr;
};

// 1, 2, 3
TEST_F(MemoryOfTheProgram, OnlyTheShownPasswordInItsFieldAndNothingLocked) {
    StartOn(FileFormat::Classic);
    ASSERT_FALSE(HasFatalFailure());

    // 1
    const Found login = Look("Security dialog just closed");
    EXPECT_EQ(login.master.Total(), 0) << "the typed master password";
    EXPECT_EQ(login.fileKey, 0);
    EXPECT_FALSE(login.AnyPassword());

    // 2
    Pick(kEntries[kBeta]);
    const Found beta = Look("Beta shown");
    EXPECT_GE(beta.entries[kBeta].utf16, 1) << "the search sees the shown password (its field)";
    EXPECT_EQ(beta.entries[kBeta].ansi, 0);
    EXPECT_EQ(beta.entries[kAlpha].Total(), 0);
    EXPECT_EQ(beta.entries[kGamma].Total(), 0);
    EXPECT_EQ(beta.master.Total(), 0);
    EXPECT_EQ(beta.fileKey, 0);

    Pick(kEntries[kGamma]);
    const Found gamma = Look("Gamma shown");
    EXPECT_EQ(gamma.entries[kBeta].Total(), 0) << "the password shown before";
    EXPECT_GE(gamma.entries[kGamma].utf16, 1);
    EXPECT_EQ(gamma.entries[kAlpha].Total(), 0);
    EXPECT_EQ(gamma.master.Total(), 0);
    EXPECT_EQ(gamma.fileKey, 0);

    // 3
    PostMessageA(m_main, WM_SYSCOMMAND, IDM_LOCK, 0);
    ASSERT_NE(WaitForDialog(m_copy->Id(), "Security"), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ListedEntries(m_main) == 0; }));
    const Found locked = Look("locked");
    EXPECT_EQ(locked.master.Total(), 0);
    EXPECT_FALSE(locked.AnyPassword());
    EXPECT_EQ(locked.fileKey, 0);
}

// 4
TEST_F(MemoryOfTheProgram, AStrongFilesKeysStaySealed) {
    StartOn(FileFormat::Strong);
    ASSERT_FALSE(HasFatalFailure());
    Pick(kEntries[kAlpha]);
    const Found found = Look("strong file, Alpha shown");
    EXPECT_EQ(found.derivedKey, 0) << "the key derived from the master password";
    EXPECT_EQ(found.fileKey, 0) << "the key of the classic content";
    EXPECT_EQ(found.master.Total(), 0);
    EXPECT_GE(found.entries[kAlpha].utf16, 1);
    EXPECT_EQ(found.entries[kBeta].Total() + found.entries[kGamma].Total(), 0);
}

// keyfolio-cli beside this test, started in a console of its own (where it
// asks its questions) with a pipe as its standard input; ended when the
// test no longer needs it.
class CliAtAPrompt {
  public:
    CliAtAPrompt(const std::string& arguments, const std::string& input) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        const std::string tool = Folder(self) + "\\keyfolio-cli.exe";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE inRead = nullptr;
        if (!CreatePipe(&inRead, &m_input, &inherit, 0))
            return;
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        std::string command = "\"" + tool + "\" " + arguments;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        m_started =
            CreateProcessA(tool.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                           nullptr, nullptr, &startup, &m_process) != FALSE;
        CloseHandle(inRead);
        DWORD written = 0;
        if (m_started)
            WriteFile(m_input, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    }
    ~CliAtAPrompt() {
        if (m_input)
            CloseHandle(m_input);
        if (!m_started)
            return;
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, kPatience);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    CliAtAPrompt(const CliAtAPrompt&) = delete;
    CliAtAPrompt& operator=(const CliAtAPrompt&) = delete;

    bool Started() const { return m_started; }
    HANDLE Handle() const { return m_process.hProcess; }
    bool Running() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }

  private:
    PROCESS_INFORMATION m_process = {};
    HANDLE m_input = nullptr;
    bool m_started = false;
};

// 5
TEST(MemoryOfTheCli, NoSecretWhileItWaitsForAConfirmation) {
    ui_test::TempFolder data;
    const std::string path = data.Path("keyfolioinfo.dat");
    Keys keys;
    MakeFile(path, FileFormat::Classic, keys);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    CliAtAPrompt cli("rm Beta --no-classic-notice --password-stdin --file \"" + path + "\"",
                     std::string(kMaster) + "\n");
    ASSERT_TRUE(cli.Started());
    // The question it waits at is in its memory while it asks it.
    const ui_test::MaskedSecret question =
        ui_test::MaskedSecret::Ansi("Delete entry 'Beta'? [y/N]");
    ASSERT_TRUE(WaitUntil(
        [&] { return !cli.Running() || ui_test::CountInMemory(cli.Handle(), question) > 0; }));
    ASSERT_TRUE(cli.Running()) << "keyfolio-cli ended instead of asking";
    // Whatever the prompt's writing left to do is done by now.
    Sleep(500);
    ASSERT_TRUE(cli.Running());
    const Found found = Look("keyfolio-cli at its question", cli.Handle(), keys);
    EXPECT_EQ(found.master.Total(), 0);
    EXPECT_EQ(found.fileKey, 0);
    EXPECT_FALSE(found.AnyPassword());
}

} // namespace
