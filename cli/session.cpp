/*
 * Gathers the secrets and operands a command needs, then opens and saves its database, turning
 * each failure into a written error and an exit code. OpenCommandDatabase converts the path and
 * creates the DatabaseFile; OpenDatabase then reads the password through SecretSource, passes it
 * through PrepareMasterPassword and opens the file. Callers test the returned code as a condition,
 * which works because success is zero. Secrets stay in SecretString objects, so early returns
 * overwrite them too.
 */
#include "cli/session.h"

#include "cli/exit_codes.h"
#include "cli/system_text.h"

namespace {

// A fixed set, independent of the locale. Unlike std::isspace it can take a negative char, so code
// page bytes above 127 are simply not white space.
bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

SecretSource::SecretSource(CommandRun& run)
    : m_run(run), m_fromStdin(run.arguments.Has("--password-stdin")) {}

// With standard input neither `prompt` nor `confirm` plays a part: one secret takes exactly one
// line, and asking for a repeat would use up the line of the next secret.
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
    if (again.Text() != secret.Text()) {
        m_run.Error("the two entries of " + std::string(what) + " are not the same");
        return kExitUsage;
    }
    return kExitOk;
}

// `typed` is left as it was, since OpenDatabase compares it with the repeated entry later. The
// order of steps matters: the length is counted in the code page, where a letter may be one byte
// instead of two in UTF-8, and after trimming, so 20 characters followed by a blank still pass.
int PrepareMasterPassword(CommandRun& run, const SecretString& typed, SecretString& password) {
    WipeText(password.Text());
    if (!run.ToCodePage(typed.Text(), "the master password", password.Text())) {
        return kExitUsage;
    }
    std::string& text = password.Text();
    // Shortening never moves the text, and the bytes cut off are still overwritten later, as
    // WipeText covers the whole capacity.
    while (!text.empty() && IsTrailingSpace(text.back())) {
        text.pop_back();
    }
    if (text.size() > kMaxMasterPasswordLength) {
        run.Error("the master password is longer than " + std::to_string(kMaxMasterPasswordLength) +
                  " characters");
        return kExitUsage;
    }
    // The search covers the string's full length, so it also finds a zero that would end the text
    // early if it were read as a C string.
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

// A path that cannot be used leaves `file` untouched. After that `file` holds a new object even
// when opening fails, so the returned code, not the pointer, tells whether it is open.
int OpenCommandDatabase(CommandRun& run, SecretSource& secrets, std::unique_ptr<DatabaseFile>& file,
                        bool willCreate) {
    std::string path;
    if (const int code = SystemDatabasePath(run, path)) {
        return code;
    }
    file = std::make_unique<DatabaseFile>(path);
    return OpenDatabase(run, secrets, *file, willCreate);
}

int OpenDatabase(CommandRun& run, SecretSource& secrets, DatabaseFile& file, bool willCreate) {
    SecretString typed;
    if (const int code = secrets.Read("Master password: ", "the master password", false, typed)) {
        return code;
    }
    SecretString password;
    if (const int code = PrepareMasterPassword(run, typed, password)) {
        return code;
    }
    // The hook is set before Open, and a context without one leaves the file's own setting alone.
    if (run.context.beforeSave) {
        file.SetBeforeSaveHook(run.context.beforeSave);
    }
    switch (file.Open(password.Text())) {
    case DatabaseFile::OpenResult::Ok:
        break;
    case DatabaseFile::OpenResult::WrongPassword:
        run.Error("wrong master password");
        return kExitWrongPassword;
    case DatabaseFile::OpenResult::CannotOpen:
        run.Error("cannot open " + run.databasePath + " for reading");
        return kExitUnreadable;
    case DatabaseFile::OpenResult::Damaged:
        run.Error(run.databasePath + " is damaged or not a database file: it could not be read");
        return kExitUnreadable;
    }
    // Asked only after Open has succeeded, and not for standard input, where a script would have
    // to supply an extra line.
    if (willCreate && !file.Existed() && !secrets.FromStandardInput()) {
        SecretString again;
        const std::string prompt = "No database at " + run.databasePath +
                                   " yet. Repeat the master password to create it: ";
        // `confirm` stays false because this call is itself the repeat, with a prompt that names
        // the new file.
        if (const int code = secrets.Read(prompt, "the master password", false, again)) {
            return code;
        }
        // Both entries are compared as typed, before trimming, so a difference in trailing white
        // space alone is refused too.
        if (again.Text() != typed.Text()) {
            run.Error("the two entries of the master password are not the same");
            return kExitUsage;
        }
    }
    return kExitOk;
}

int ReportSaveResult(CommandRun& run, DatabaseFile::SaveResult result) {
    switch (result) {
    case DatabaseFile::SaveResult::Ok:
        return kExitOk;
    case DatabaseFile::SaveResult::ChangedOnDisk:
        run.Error(run.databasePath +
                  " was changed by another program since it was read; nothing was saved "
                  "(run the command again)");
        return kExitSaveFailed;
    case DatabaseFile::SaveResult::Failed:
        run.Error(run.databasePath + " could not be saved; it is as it was");
        return kExitSaveFailed;
    }
    // Reached only by a value outside the cases above, which counts as not saved.
    return kExitSaveFailed;
}

int SaveDatabase(CommandRun& run, DatabaseFile& file) {
    return ReportSaveResult(run, file.Save());
}

// The command must have at least one operand, as at(0) throws otherwise. Emptiness is tested after
// trimming, so an operand of blanks alone is refused.
int DescriptionOperand(CommandRun& run, std::string& description) {
    description.clear();
    if (!run.ToCodePage(run.arguments.operands.at(0), "the description", description)) {
        return kExitUsage;
    }
    while (!description.empty() && IsTrailingSpace(description.back())) {
        description.pop_back();
    }
    if (description.empty()) {
        run.Error("the description is empty");
        return kExitUsage;
    }
    return kExitOk;
}
