// protect: the file's protection switched, as the window's File Protection
// dialog switches it.
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/session.h"

int RunProtect(CommandRun& run) {
    const std::string& choice = run.arguments.operands.at(0);
    if (choice != "strong" && choice != "classic") {
        run.Error("protect takes strong or classic, not '" + choice + "'");
        return kExitUsage;
    }
    const FileFormat format = choice == "strong" ? FileFormat::Strong : FileFormat::Classic;
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, true)) {
        return code;
    }
    KeeperSession& file = *opened;
    if (file.FileExisted() && file.Format() == format) {
        run.Print("The information database is already saved with " + choice +
                  " protection; nothing was written.");
        return kExitOk;
    }
    if (format == FileFormat::Strong) {
        run.Error("notice: earlier versions of Keyfolio cannot open a file with strong "
                  "protection");
    }
    const SaveReport report = file.SwitchProtection(format);
    if (report.result == SaveResult::Failed) {
        run.Error(run.databasePath +
                  " can't be saved with the new protection; the file and its protection are as "
                  "they were");
        return kExitSaveFailed;
    }
    if (const int code = ReportSaveResult(run, report)) {
        return code;
    }
    run.Print("The information database is now saved with " + choice + " protection.");
    return kExitOk;
}
