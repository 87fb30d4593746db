// totp: the current one-time code of an entry, from the secret in its
// comments (keeper/otpauth.h), as the main window shows it.
#include "cli/command.h"
#include "cli/entry_command.h"
#include "cli/exit_codes.h"
#include "cli/system_text.h"
#include "transfer/secret.h"

#include "database/info_entry.h"
#include "keeper/otpauth.h"

int RunTotp(CommandRun& run) {
    std::string description;
    EntryCommand opened(run);
    if (const int code = OpenEntryCommand(run, EntryWanted::Existing, description, opened)) {
        return code;
    }
    std::string comments = opened.entry->Comments();
    const CurrentTotp current = CurrentTotpOf(comments);
    WipeText(comments);
    const std::string name = CommandRun::ToUtf8(description);
    switch (current.found) {
    case TotpInComments::None:
        run.Error("entry '" + name + "' has no one-time code (an otpauth://totp/ line in its " +
                  "comments)");
        return kExitNotFound;
    case TotpInComments::Malformed:
        run.Error("entry '" + name + "': its one-time code's secret is refused: " + current.error);
        return kExitUsage;
    case TotpInComments::Found:
        break;
    }
    SecretString line;
    AppendWiping(line.Text(), current.code.View());
    if (run.arguments.Has("--seconds")) {
        AppendWiping(line.Text(), "\t" + std::to_string(current.secondsLeft));
    }
    AppendWiping(line.Text(), OutputLineEnd());
    run.Io().Out(line.Text());
    return kExitOk;
}
