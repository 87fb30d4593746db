// The commands that write one entry: add and edit.
#include "cli/command.h"
#include "cli/entry_command.h"
#include "transfer/entry_fields.h"
#include "cli/exit_codes.h"
#include "cli/passgen_options.h"
#include "cli/session.h"

#include "ansi_lower.h"
#include "database/info_entry.h"
#include "passgen/random_source.h"

namespace {

// Ties a command-line option to the field it fills. The password has no row, since it comes from
// NewEntryPassword and not from the command line.
struct TextOption {
    const char* option;
    EntryField field;
    const char* what; // for conversion errors
};

// Both ApplyTextOptions and the "nothing to change" test in RunEdit walk this table, so a new row
// serves both. The option must also be listed in kEntryOptions in the command table, and in
// RunEdit's message.
constexpr TextOption kTextOptions[] = {
    {"--user", EntryField::UserName, "the user name"},
    {"--url", EntryField::Url, "the URL"},
    {"--hint", EntryField::Hint, "the hint"},
    {"--comments", EntryField::Comments, "the comments"},
    {"--new-description", EntryField::Description, "the new description"},
};

// Takes the text options given into `texts`. Returns 0 or the exit code.
int ApplyTextOptions(CommandRun& run, EntryInput& texts) {
    for (const TextOption& option : kTextOptions) {
        if (const auto value = run.arguments.Value(option.option)) {
            std::string& text = texts.Text(option.field);
            WipeText(text);
            if (!run.ToCodePage(*value, option.what, text, InfoOf(option.field).labelPlural)) {
                return kExitUsage;
            }
        }
    }
    return kExitOk;
}

// Checks `texts` as the window would store them. Returns 0 or the exit code.
int CheckTexts(CommandRun& run, EntryInput& texts) {
    // PrepareEntryTexts gives back a message when it finds a problem. RunAdd always runs this
    // check twice, and RunEdit does when the password changes: first on the typed options, before
    // a new password is asked for, then with the password filled in.
    if (const auto problem = PrepareEntryTexts(texts)) {
        run.Error(*problem);
        return kExitUsage;
    }
    return kExitOk;
}

// The generator options are only taken with --generate.
int CheckPasswordOptions(CommandRun& run) {
    if (HasPassgenOption(run.arguments) && !run.arguments.Has("--generate")) {
        run.Error("the generator's options go with --generate");
        return kExitUsage;
    }
    if (run.arguments.Has("--generate") && run.arguments.Has("--set-password")) {
        run.Error("give only one of --generate and --set-password");
        return kExitUsage;
    }
    return kExitOk;
}

// A generated password, when --generate is given, into `password`.
int GenerateEntryPassword(CommandRun& run, std::string& password) {
    // Stays value-initialized until MakePassgenSettings has filled it from the options; a returned
    // message means that the rules given cannot be used.
    PassgenSettings settings{};
    if (const auto problem = MakePassgenSettings(run.arguments, settings)) {
        run.Error(*problem);
        return kExitUsage;
    }
    SystemRandomSource source;
    SecretText generated;
    const PassgenResult result = GeneratePassword(settings, source, generated);
    if (result != PassgenResult::Generated) {
        run.Error(PassgenMessage(result));
        return kExitUsage;
    }
    WipeText(password);
    // The password is copied with AppendWiping instead of a plain append, to leave no stray copy
    // of it in memory. `generated` is a buffer of its own, so `password` gets the text only after
    // the generator has succeeded.
    AppendWiping(password, generated.View());
    return kExitOk;
}

// The entry's new password: generated, or typed (twice on the terminal) /
// the next line of standard input. Into `password`, in the code page.
int NewEntryPassword(CommandRun& run, SecretSource& secrets, std::string& password) {
    // Drops the password that RunEdit copied from the stored entry, since ToCodePage at the end
    // appends.
    WipeText(password);
    if (run.arguments.Has("--generate")) {
        return GenerateEntryPassword(run, password);
    }
    SecretString typed;
    if (const int code =
            secrets.Read("Password for the entry: ", "the entry's password", true, typed)) {
        return code;
    }
    return run.ToCodePage(typed.Text(), "the entry's password", password) ? kExitOk : kExitUsage;
}

// `description` is in the code page and is turned back into UTF-8 for the terminal. The callers
// use this both for a duplicate found by the lookup and for a change the database itself turned
// down.
int ReportDuplicate(CommandRun& run, const std::string& description) {
    run.Error("an entry '" + CommandRun::ToUtf8(description) +
              "' already exists (descriptions are compared without regard to case)");
    return kExitNotFound;
}

} // namespace

int RunAdd(CommandRun& run) {
    if (run.arguments.Has("--new-description") || run.arguments.Has("--set-password")) {
        run.Error("add takes no --new-description or --set-password");
        return kExitUsage;
    }
    if (const int code = CheckPasswordOptions(run)) {
        return code;
    }
    EntryInput texts;
    EntryCommand opened(run);
    const auto takeTextOptions = [&] {
        if (const int code = ApplyTextOptions(run, texts)) {
            return code;
        }
        return CheckTexts(run, texts);
    };
    if (const int code = OpenEntryCommand(run, EntryWanted::New, texts.description.Text(), opened,
                                          takeTextOptions)) {
        return code;
    }
    if (opened.entry != nullptr) {
        return ReportDuplicate(run, texts.description.Text());
    }
    KeeperSession& file = *opened.file;
    if (const int code = NewEntryPassword(run, opened.secrets, texts.password.Text())) {
        return code;
    }
    if (const int code = CheckTexts(run, texts)) {
        return code;
    }
    // Added to the file as it is now: another program may have added the
    // same description meanwhile.
    const SaveReport report = file.Add(texts.ForDatabase());
    if (report.result == SaveResult::Refused) {
        return ReportDuplicate(run, texts.description.Text());
    }
    if (const int code = ReportSaveResult(run, report)) {
        return code;
    }
    run.Print("Added '" + CommandRun::ToUtf8(texts.description.Text()) + "'" +
              (run.arguments.Has("--generate") ? " with a generated password." : "."));
    return kExitOk;
}

int RunEdit(CommandRun& run) {
    if (const int code = CheckPasswordOptions(run)) {
        return code;
    }
    bool changes = run.arguments.Has("--generate") || run.arguments.Has("--set-password");
    for (const TextOption& option : kTextOptions) {
        changes = changes || run.arguments.Has(option.option);
    }
    if (!changes) {
        run.Error("nothing to change: give --user, --url, --hint, --comments, --new-description, "
                  "--set-password or --generate");
        return kExitUsage;
    }
    std::string description;
    EntryCommand opened(run);
    if (const int code = OpenEntryCommand(run, EntryWanted::Existing, description, opened)) {
        return code;
    }
    KeeperSession& file = *opened.file;
    EntryInput texts;
    CopyEntryTexts(*opened.entry, texts);
    const std::string stored = texts.description.Text();
    if (const int code = ApplyTextOptions(run, texts)) {
        return code;
    }
    if (const int code = CheckTexts(run, texts)) {
        return code;
    }
    const std::string& renamed = texts.description.Text();
    const bool sameKey = LowerAnsi(renamed) == LowerAnsi(stored);
    if (!sameKey && file.Database().FindEntry(renamed.c_str()) != nullptr) {
        return ReportDuplicate(run, renamed);
    }
    if (run.arguments.Has("--generate") || run.arguments.Has("--set-password")) {
        if (const int code = NewEntryPassword(run, opened.secrets, texts.password.Text())) {
            return code;
        }
        if (const int code = CheckTexts(run, texts)) {
            return code;
        }
    }
    SaveReport report;
    if (sameKey && renamed != stored) {
        // A change of letter case alone: the database takes it as a new entry
        // in the old one's place (or anew, when it was deleted meanwhile).
        const EntryTexts changed = texts.ForDatabase();
        report = file.Apply([&](CInfoDatabase& database) {
            database.DeleteEntry(stored);
            return database.AddEntry(changed) == EntryChange::Stored ? OperationVerdict::Write
                                                                     : OperationVerdict::Refused;
        });
    } else {
        report = file.Update(stored, texts.ForDatabase());
    }
    if (report.result == SaveResult::Refused) {
        return ReportDuplicate(run, renamed);
    }
    if (const int code = ReportSaveResult(run, report)) {
        return code;
    }
    run.Print("Changed '" + CommandRun::ToUtf8(renamed) + "'.");
    return kExitOk;
}
