#include "cli/entry_command.h"

#include "cli/exit_codes.h"

int OpenEntryCommand(CommandRun& run, EntryWanted wanted, std::string& description,
                     EntryCommand& command, const std::function<int()>& checksBeforePassword) {
    if (const int code = DescriptionOperand(run, description)) {
        return code;
    }
    if (checksBeforePassword) {
        if (const int code = checksBeforePassword()) {
            return code;
        }
    }
    if (const int code =
            OpenCommandDatabase(run, command.secrets, command.file, wanted == EntryWanted::New)) {
        return code;
    }
    command.entry = command.file->Database().FindEntry(description.c_str());
    if (wanted == EntryWanted::Existing && command.entry == nullptr) {
        run.Error("no entry '" + run.arguments.operands[0] + "'");
        return kExitNotFound;
    }
    return kExitOk;
}
