#include "cli/session.h"

#include "cli/classic_notice.h"
#include "cli/exit_codes.h"
#include "cli/system_text.h"
#include "code_page.h"
#include "secure_zero.h"

#include <filesystem>

namespace {

// Two answers of one secret are the same when they differ only in trailing
// white space, which the window drops too.
bool SameButTrailingSpace(std::string_view a, std::string_view b) {
    return a.substr(0, TrimmedLength(a)) == b.substr(0, TrimmedLength(b));
}

// The derivation of keyfolio-cli: in place. A file that asks for more work
// than the program sets is opened all the same, so that scripts keep
// working, after one line on standard error that says how long it takes; a
// derivation the library could not do (no memory) is reported and given up.
StrongKeyDerivation CliKeyDerivation(CommandRun& run) {
    return [&run](const StrongDerivationRequest& request, StrongKey& key) {
        const std::string path(request.path);
        if (!request.newKey && AsksMoreWorkThanOwn(request.kdf)) {
            run.Error(path + " asks for much more work to open than Keyfolio sets (" +
                      DurationInWords(EstimateDerivationSeconds(request.kdf)) +
                      "); Ctrl+C stops it");
        }
        const DerivationOutcome outcome = DeriveInPlace(request, key);
        if (outcome != DerivationOutcome::Failed) {
            return outcome;
        }
        std::string why = "the library failed";
        if (request.kdf.kdf == StrongKdf::Argon2id) {
            why = "not enough memory (it needs " +
                  std::to_string(request.kdf.argon2.memoryKiB / 1024) + " MiB)";
        }
        run.Error("the key of " + path + " could not be derived: " + why);
        return DerivationOutcome::Cancelled;
    };
}

} // namespace

SecretSource::SecretSource(CommandRun& run)
    : m_run(run), m_fromStdin(run.arguments.Has("--password-stdin")) {}

int SecretSource::Read(std::string_view prompt, std::string_view what, bool confirm,
                       SecretString& secret) {
    if (m_fromStdin) {
        switch (m_run.Io().ReadInputLine(secret.Text())) {
        case Console::ReadResult::Ok:
            return kExitOk;
        case Console::ReadResult::Ended:
            m_run.Error("standard input ended before " + std::string(what));
            return kExitUsage;
        default:
            m_run.Error("standard input could not be read");
            return kExitUsage;
        }
    }
    switch (m_run.Io().AskTerminal(prompt, true, secret.Text())) {
    case Console::ReadResult::Ok:
        break;
    case Console::ReadResult::NoTerminal:
        m_run.Error("no terminal to ask for " + std::string(what) +
                    " on; give --password-stdin to read it from standard input");
        return kExitUsage;
    case Console::ReadResult::Ended:
        m_run.Error("no answer for " + std::string(what));
        return kExitUsage;
    case Console::ReadResult::Failed:
        m_run.Error("the terminal could not be read");
        return kExitUsage;
    }
    if (!confirm) {
        return kExitOk;
    }
    SecretString again;
    if (m_run.Io().AskTerminal("Repeat it: ", true, again.Text()) != Console::ReadResult::Ok) {
        m_run.Error("no answer for " + std::string(what));
        return kExitUsage;
    }
    if (!SameButTrailingSpace(again.Text(), secret.Text())) {
        m_run.Error("the two entries of " + std::string(what) + " are not the same");
        return kExitUsage;
    }
    return kExitOk;
}

int PrepareMasterPassword(CommandRun& run, const SecretString& typed, SecretString& password) {
    WipeText(password.Text());
    if (!run.ToCodePage(typed.Text(), "the master password", password.Text())) {
        return kExitUsage;
    }
    std::string& text = password.Text();
    const std::size_t kept = TrimmedLength(text);
    SecureZero(text.data() + kept, text.size() - kept);
    text.erase(kept);
    if (text.size() > kMaxMasterPasswordLength) {
        // Refused, never cut: a password cut short would open the file
        // under another password than the one typed.
        WipeText(text);
        run.Error("the master password is longer than " + std::to_string(kMaxMasterPasswordLength) +
                  " characters (bytes of " + CodePageName() + "), the most a database file holds");
        return kExitUsage;
    }
    if (text.find('\0') != std::string::npos) {
        run.Error("the master password holds a zero character");
        return kExitUsage;
    }
    return kExitOk;
}

int SystemDatabasePath(CommandRun& run, std::string& path) {
    if (run.databasePath.empty()) {
        run.Error("the database path is empty");
        return kExitUsage;
    }
    if (!SystemPath(run.databasePath, path)) {
        run.Error("the database path cannot be written in the system's code page: " +
                  run.databasePath);
        return kExitUsage;
    }
    return kExitOk;
}

int OpenCommandDatabase(CommandRun& run, SecretSource& secrets,
                        std::unique_ptr<KeeperSession>& file, bool willCreate) {
    std::string path;
    if (const int code = SystemDatabasePath(run, path)) {
        return code;
    }
    // What can be told without the master password is told before it is
    // asked: a database in a folder that does not exist is an error, not an
    // empty database.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!std::filesystem::exists(path, ignored) && !folder.empty() &&
        !std::filesystem::is_directory(folder, ignored)) {
        run.Error("the folder of " + run.databasePath + " does not exist");
        return kExitUnreadable;
    }
    file = std::make_unique<KeeperSession>(path);
    return OpenDatabase(run, secrets, *file, willCreate);
}

std::string SaveFailureReason(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, error)) {
        return "its folder does not exist";
    }
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return "the file is read-only";
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return "something that is not a file is in its place";
    }
    const fs::space_info space = fs::space(folder, error);
    const std::uintmax_t needed = fs::exists(status) ? fs::file_size(file, error) : 0;
    if (!error && space.available < needed + 4096) {
        return "there is no room on the disk";
    }
    const fs::file_status folderStatus = fs::status(folder, error);
    if ((folderStatus.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return "its folder cannot be written";
    }
    return std::string();
}

int OpenDatabase(CommandRun& run, SecretSource& secrets, KeeperSession& file, bool willCreate) {
    SecretString typed;
    if (const int code = secrets.Read("Master password: ", "the master password", false, typed)) {
        return code;
    }
    SecretString password;
    if (const int code = PrepareMasterPassword(run, typed, password)) {
        return code;
    }
    if (run.context.beforeSave) {
        file.SetBeforeSaveHook(run.context.beforeSave);
    }
    file.SetKeyDerivation(CliKeyDerivation(run));
    switch (file.Open(password.Text())) {
    case OpenOutcome::Opened:
    case OpenOutcome::NewFile:
        break;
    case OpenOutcome::WrongPassword:
        run.Error("wrong master password");
        return kExitWrongPassword;
    case OpenOutcome::CannotRead:
        run.Error("cannot open " + run.databasePath + " for reading");
        return kExitUnreadable;
    case OpenOutcome::Damaged:
        run.Error(run.databasePath + " is damaged or not a database file: it could not be read");
        return kExitUnreadable;
    case OpenOutcome::Cancelled:
        run.Error("the key of " + run.databasePath + " was not derived; nothing was read");
        return kExitUnreadable;
    }
    if (willCreate && !file.FileExisted() && !secrets.FromStandardInput()) {
        SecretString again;
        const std::string prompt = "No database at " + run.databasePath +
                                   " yet. Repeat the master password to create it: ";
        if (const int code = secrets.Read(prompt, "the master password", false, again)) {
            return code;
        }
        if (!SameButTrailingSpace(again.Text(), typed.Text())) {
            run.Error("the two entries of the master password are not the same");
            return kExitUsage;
        }
    }
    run.masterPasswordLength = password.Text().size();
    GiveClassicNotice(run, file);
    return kExitOk;
}

int ReportSaveResult(CommandRun& run, const SaveReport& report) {
    const std::string& path = run.databasePath;
    switch (report.result) {
    case SaveResult::Saved:
    case SaveResult::NothingToSave:
        return kExitOk;
    case SaveResult::Refused:
        return kExitNotFound;
    case SaveResult::OtherPassword:
        run.Error(path + " was changed by another program and no longer opens under this master "
                         "password (was it changed?); nothing was saved");
        return kExitSaveFailed;
    case SaveResult::Damaged:
        run.Error(path + " was changed by another program and cannot be read through now; "
                         "nothing was saved");
        return kExitSaveFailed;
    case SaveResult::CannotRead:
        run.Error(path + " was changed by another program and cannot be opened for reading now; "
                         "nothing was saved");
        return kExitSaveFailed;
    case SaveResult::Busy:
        run.Error(path + " is being saved by another program; nothing was saved (run the "
                         "command again)");
        return kExitSaveFailed;
    case SaveResult::InUse:
        run.Error(path + " is open in another program, which keeps it from being replaced; "
                         "nothing was saved (close that program and run the command again)");
        return kExitSaveFailed;
    case SaveResult::Failed:
        break;
    }
    std::string systemPath;
    const std::string reason = SystemPath(path, systemPath) ? SaveFailureReason(systemPath) : "";
    run.Error(path + " could not be saved" + (reason.empty() ? "" : " (" + reason + ")") +
              "; it is as it was");
    return kExitSaveFailed;
}

int DescriptionOperand(CommandRun& run, std::string& description) {
    description.clear();
    if (!run.ToCodePage(run.arguments.operands.at(0), "the description", description)) {
        return kExitUsage;
    }
    description.erase(TrimmedLength(description));
    if (description.empty()) {
        run.Error("the description is empty");
        return kExitUsage;
    }
    return kExitOk;
}
