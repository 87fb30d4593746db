// protect: the file's protection switched, as the window's File Protection
// dialog switches it.
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/session.h"

namespace {

// What classic protection leaves open, said whenever it is chosen.
constexpr char kClassicWarning[] =
    "warning: with classic protection anyone who has a copy of the file and of Keyfolio can read "
    "every entry and the master password; choose it only for a file that an earlier version of "
    "Keyfolio must open";

// A classic file under a master password longer than earlier versions take
// serves none of them: said after the warning above.
void WarnOfLongPassword(CommandRun& run) {
    if (run.masterPasswordLength > kEarlierMaxMasterPasswordLength) {
        run.Error("warning: earlier versions of Keyfolio cannot open " + run.databasePath +
                  " under its master password either: they take at most " +
                  std::to_string(kEarlierMaxMasterPasswordLength) +
                  " characters (passwd sets another)");
    }
}

} // namespace

int RunProtect(CommandRun& run) {
    const std::string& choice = run.arguments.operands.at(0);
    if (choice != "strong" && choice != "classic") {
        run.Error("protect takes strong or classic, not '" + choice + "'");
        return kExitUsage;
    }
    const FileFormat format = choice == "strong" ? FileFormat::Strong : FileFormat::Classic;
    // The command says what the protection does itself: no classic notice
    // on top of it.
    run.classicNoticeDone = true;
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, true)) {
        return code;
    }
    KeeperSession& file = *opened;
    if (format == FileFormat::Classic) {
        run.Error(kClassicWarning);
        WarnOfLongPassword(run);
    }
    if (file.FileExisted() && file.HasProtection(format)) {
        run.Print("The information database is already saved with " + choice +
                  " protection; nothing was written.");
        return kExitOk;
    }
    // A strong file that lacks strong protection has its key from PBKDF2:
    // the switch gives it a new one from Argon2id.
    const bool renewingKey =
        format == FileFormat::Strong && file.FileExisted() && file.Format() == FileFormat::Strong;
    if (renewingKey) {
        run.Error("notice: Keyfolio versions whose strong files have their key from PBKDF2 "
                  "cannot open the file once its key comes from Argon2id");
    } else if (format == FileFormat::Strong) {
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
    if (renewingKey) {
        run.Print("The information database keeps its strong protection under a new key from "
                  "Argon2id (its key came from PBKDF2).");
    } else {
        run.Print("The information database is now saved with " + choice + " protection.");
    }
    return kExitOk;
}
