// merge and conflicts: the entries of other database files brought into
// this one, and the conflict copies that sync programs leave beside it.
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/session.h"
#include "cli/system_text.h"

#include "file_layer.h"
#include "keeper/bounded_list.h"
#include "keeper/merge.h"

#include <algorithm>

namespace {

// The conflict copy among `copies` at `path`, or null.
const ConflictCopy* CopyAt(const std::vector<ConflictCopy>& copies, const std::string& path) {
    const auto found = std::find_if(copies.begin(), copies.end(),
                                    [&](const ConflictCopy& copy) { return copy.path == path; });
    return found == copies.end() ? nullptr : &*found;
}

// The last component of `path`, for descriptions: "other.dat".
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens `path` into `other`: under the database's master password, else
// under the file's own, read as the next secret. Returns 0 or the exit code
// after the error has been written.
int OpenOtherFile(CommandRun& run, SecretSource& secrets, KeeperSession& file,
                  const std::string& path, const std::string& shown, CInfoDatabase& other) {
    OpenOutcome opened = file.OpenOther(path, nullptr, other);
    if (opened == OpenOutcome::WrongPassword) {
        SecretString typed;
        if (const int code = secrets.Read("Master password of " + shown + ": ",
                                          "the master password of " + shown, false, typed)) {
            return code;
        }
        SecretString password;
        if (const int code = PrepareMasterPassword(run, typed, password)) {
            return code;
        }
        opened = file.OpenOther(path, password.Text().c_str(), other);
    }
    switch (opened) {
    case OpenOutcome::Opened:
        return kExitOk;
    case OpenOutcome::WrongPassword:
        run.Error("the master password does not open " + shown + "; nothing merged from it");
        return kExitWrongPassword;
    case OpenOutcome::NewFile:
        run.Error("no file " + shown);
        return kExitUnreadable;
    case OpenOutcome::Damaged:
        run.Error(shown + " is damaged or not a Keyfolio database; nothing merged from it");
        return kExitUnreadable;
    case OpenOutcome::Cancelled:
        run.Error("the key of " + shown + " was not derived; nothing merged from it");
        return kExitUnreadable;
    case OpenOutcome::CannotRead:
        break;
    }
    run.Error("cannot read " + shown + "; nothing merged from it");
    return kExitUnreadable;
}

} // namespace

int RunConflicts(CommandRun& run) {
    std::string path;
    if (const int code = SystemDatabasePath(run, path)) {
        return code;
    }
    const std::vector<ConflictCopy> copies = FindConflictCopies(SystemFileLayer(), path);
    if (copies.empty()) {
        run.Print("No conflict copies beside " + run.databasePath + ".");
        return kExitOk;
    }
    std::vector<std::string> shown;
    for (const ConflictCopy& copy : copies) {
        shown.push_back(ShownPath(copy.path));
    }
    for (const std::string& line : BoundedLines(shown, kShownFiles, "conflict copies")) {
        run.Print(line);
    }
    return kExitOk;
}

int RunMerge(CommandRun& run) {
    std::vector<std::string> paths;
    for (const std::string& operand : run.arguments.operands) {
        std::string path;
        if (!SystemPath(operand, path)) {
            run.Error("the path cannot be written in the system's code page: " + operand);
            return kExitUsage;
        }
        paths.push_back(path);
    }
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    KeeperSession& file = *opened;
    const std::vector<ConflictCopy> copies = FindConflictCopies(SystemFileLayer(), file.Path());
    int result = kExitOk;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string& shown = run.arguments.operands[i];
        if (path == file.Path()) {
            run.Error(shown + " is the database itself; nothing merged from it");
            result = kExitUsage;
            continue;
        }
        CInfoDatabase other;
        if (const int code = OpenOtherFile(run, secrets, file, path, shown, other)) {
            result = code;
            continue;
        }
        const ConflictCopy* copy = CopyAt(copies, path);
        const std::string origin = copy != nullptr ? copy->origin : FileName(shown);
        MergeReport report;
        const SaveReport saved = file.Merge(other, origin, report);
        if (const int code = ReportSaveResult(run, saved)) {
            return code;
        }
        if (!report.Changed()) {
            run.Print(shown + ": nothing new; every entry was there already.");
        } else {
            run.Print("Merged " + shown + ": " + std::to_string(report.added) + " added, " +
                      std::to_string(report.same) + " there already, " +
                      std::to_string(report.keptBoth.size()) +
                      " kept beside the entry of the same description.");
            std::vector<std::string> keptLines;
            for (const auto& [from, to] : report.keptBoth) {
                keptLines.push_back("  '" + ShortenedText(CommandRun::ToUtf8(from)) + "' of " +
                                    shown + " kept as '" + ShortenedText(CommandRun::ToUtf8(to)) +
                                    "'");
            }
            for (const std::string& line :
                 BoundedLines(keptLines, kShownRows, "entries kept beside another")) {
                run.Print(line);
            }
        }
        // A conflict copy goes once the file, read back, holds all of it.
        if (copy != nullptr) {
            if (!file.FileHoldsMerged(other, report)) {
                run.Error("the database, read back, does not hold every entry of " + shown +
                          "; the copy is kept");
                result = kExitSaveFailed;
            } else if (!RemoveConflictCopy(SystemFileLayer(), path)) {
                run.Error("could not remove the conflict copy " + shown);
                result = kExitSaveFailed;
            } else {
                run.Print("Removed the conflict copy " + shown + ".");
            }
        }
    }
    return result;
}
