// The steps most commands share: the secrets asked for (on the terminal or
// as lines of standard input), opening the database under the master
// password and saving it, each reporting its own errors.
#pragma once

#include "cli/command.h"
#include "transfer/secret.h"
#include "keeper/entry_rules.h"
#include "keeper/keeper_session.h"

#include <memory>
#include <string_view>

// Where the secrets come from. With --password-stdin every secret is one
// line of standard input, in the order the command asks for them (first
// the master password); otherwise each is typed on the terminal, unseen.
class SecretSource {
  public:
    explicit SecretSource(CommandRun& run);

    // Reads one secret (UTF-8) into `secret`. On the terminal `prompt` is
    // shown, and with `confirm` the secret is asked a second time and must
    // be the same. `what` names it in errors ("the master password").
    // Returns 0 or the exit code after the error has been written.
    int Read(std::string_view prompt, std::string_view what, bool confirm, SecretString& secret);

    bool FromStandardInput() const { return m_fromStdin; }

  private:
    CommandRun& m_run;
    bool m_fromStdin;
};

// Makes the typed master password `typed` (UTF-8) the one the database is
// opened with: in the code page, without trailing white space, at most
// kMaxMasterPasswordLength bytes of the code page (a longer one is refused,
// never cut). Returns 0 or the exit code after the error has been written.
int PrepareMasterPassword(CommandRun& run, const SecretString& typed, SecretString& password);

// The database path of the command line in the system's form, into `path`
// (what a KeeperSession for it is made with). Returns 0 or the exit code
// after the error.
int SystemDatabasePath(CommandRun& run, std::string& path);

// The command's one operand, a description, in the code page and without
// its trailing white space, as the window takes it. Returns 0 or the exit
// code after the error has been written.
int DescriptionOperand(CommandRun& run, std::string& description);

// Asks the master password and opens `file` with it. When `willCreate` and
// the file does not exist yet, a password typed on the terminal is asked a
// second time, since it becomes the new file's. Once open, a classic file
// gets its notice (cli/classic_notice.h). Returns 0 or the exit code after
// the error has been written.
int OpenDatabase(CommandRun& run, SecretSource& secrets, KeeperSession& file, bool willCreate);

// The command line's database path made into `file`, which is then opened
// as OpenDatabase opens it. Returns 0 or the exit code after the error.
int OpenCommandDatabase(CommandRun& run, SecretSource& secrets,
                        std::unique_ptr<KeeperSession>& file, bool willCreate);

// Why a save of the file at `path` (the system's form) would fail, as far as
// the file system tells: "its folder does not exist", "the file is
// read-only", "there is no room on the disk", ...; empty when it tells
// nothing.
std::string SaveFailureReason(const std::string& path);

// The error for an operation that wrote nothing (a refusal is the
// command's own to report: it gets kExitNotFound without a message here).
// Returns 0 for Saved and NothingToSave, or the exit code after the error.
int ReportSaveResult(CommandRun& run, const SaveReport& report);
