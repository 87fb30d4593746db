// rm: deletes one entry, after asking on the terminal (or with --yes).
#include "cli/command.h"
#include "cli/entry_command.h"
#include "cli/exit_codes.h"
#include "cli/session.h"

#include "database/info_entry.h"

namespace {

// Anything but these five spellings counts as no, including an empty answer, "yEs" and "y"
// followed by a space.
bool IsYes(const std::string& answer) {
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

} // namespace

int RunRemove(CommandRun& run) {
    std::string description;
    EntryCommand opened(run);
    if (const int code = OpenEntryCommand(run, EntryWanted::Existing, description, opened)) {
        return code;
    }
    KeeperSession& file = *opened.file;
    const CInfoEntry* entry = opened.entry;
    const std::string stored = entry->Description();
    const std::string shown = CommandRun::ToUtf8(stored);
    if (!run.arguments.Has("--yes")) {
        std::string answer;
        switch (run.Io().AskTerminal("Delete entry '" + shown + "'? [y/N] ", false, answer)) {
        case Console::ReadResult::Ok:
            break;
        case Console::ReadResult::NoTerminal:
            run.Error(
                "no terminal to confirm the deletion on; give --yes to delete without asking");
            return kExitUsage;
        default:
            answer.clear();
            break;
        }
        if (!IsYes(answer)) {
            run.Print("Kept '" + shown + "'.");
            return kExitOk;
        }
    }
    // Deleted from the file as it is now; one that another program deleted
    // meanwhile is gone all the same.
    if (const int code = ReportSaveResult(run, file.Delete(stored))) {
        return code;
    }
    run.Print("Deleted '" + shown + "'.");
    return kExitOk;
}
