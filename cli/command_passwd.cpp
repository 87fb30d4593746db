// passwd: a new master password for the database file.
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/session.h"

#include <filesystem>

int RunPasswd(CommandRun& run) {
    // Told before any password is asked.
    std::string path;
    if (const int code = SystemDatabasePath(run, path)) {
        return code;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        run.Error("there is no database at " + run.databasePath + " to change");
        return kExitNotFound;
    }
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    KeeperSession& file = *opened;
    if (!file.FileExisted()) {
        run.Error("there is no database at " + run.databasePath + " to change");
        return kExitNotFound;
    }
    SecretString typed;
    if (const int code =
            secrets.Read("New master password: ", "the new master password", true, typed)) {
        return code;
    }
    SecretString password;
    if (const int code = PrepareMasterPassword(run, typed, password)) {
        return code;
    }
    if (const int code = ReportSaveResult(run, file.ChangePassword(password.Text()))) {
        return code;
    }
    run.Print("The master password of " + run.databasePath + " is changed.");
    // The format as saved: another program may have switched it meanwhile.
    if (file.Format() == FileFormat::Classic &&
        password.Text().size() > kEarlierMaxMasterPasswordLength) {
        run.Error("warning: earlier versions of Keyfolio cannot open " + run.databasePath +
                  " under the new master password: they take at most " +
                  std::to_string(kEarlierMaxMasterPasswordLength) + " characters");
    }
    return kExitOk;
}
