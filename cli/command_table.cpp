// The commands, their options and their help.
#include "cli/command.h"
#include "cli/help.h"
#include "cli/passgen_options.h"

#include <vector>

namespace {

// Options every command that opens the database takes.
#define KEYFOLIO_COMMON_OPTIONS                                                                    \
    {"--file", true}, {"--password-stdin", false}, {"--no-classic-notice", false}, {               \
        "--help", false                                                                            \
    }

constexpr OptionSpec kListOptions[] = {KEYFOLIO_COMMON_OPTIONS, {"--long", false}};
constexpr OptionSpec kShowOptions[] = {
    KEYFOLIO_COMMON_OPTIONS, {"--field", true}, {"--show-password", false}};
constexpr OptionSpec kTotpOptions[] = {KEYFOLIO_COMMON_OPTIONS, {"--seconds", false}};
constexpr OptionSpec kRemoveOptions[] = {KEYFOLIO_COMMON_OPTIONS, {"--yes", false}};
constexpr OptionSpec kPasswdOptions[] = {KEYFOLIO_COMMON_OPTIONS};
constexpr OptionSpec kProtectOptions[] = {KEYFOLIO_COMMON_OPTIONS};
constexpr OptionSpec kMergeOptions[] = {KEYFOLIO_COMMON_OPTIONS};
constexpr OptionSpec kConflictsOptions[] = {{"--file", true}, {"--help", false}};
constexpr OptionSpec kExportOptions[] = {
    KEYFOLIO_COMMON_OPTIONS, {"--csv", true}, {"--force", false}, {"--no-bom", false}};
// The values of --on-duplicate are not checked here: RunImport does that and knows skip, replace
// and rename. A new policy needs a change there, in the usage line and in the help text.
constexpr OptionSpec kImportOptions[] = {
    KEYFOLIO_COMMON_OPTIONS, {"--csv", true}, {"--on-duplicate", true}, {"--skip-bad-rows", false}};

// The options of add and edit, and of generate: their own and the
// generator's.
std::vector<OptionSpec> WithPassgenOptions(std::initializer_list<OptionSpec> own) {
    // The command's own options come first and the generator's follow in the order PassgenOptions
    // gives them. Nothing removes duplicates, so a name must not appear in both lists.
    std::vector<OptionSpec> all(own);
    for (const OptionSpec& option : PassgenOptions()) {
        all.push_back(option);
    }
    return all;
}

// Shared by add and edit, although add has no use for --new-description and --set-password and
// refuses them itself. A vector, not a constexpr array like the lists above, because the
// generator's options are joined on at run time. The table keeps a span of it, so it must not be
// changed once built.
const std::vector<OptionSpec> kEntryOptions = WithPassgenOptions({
    KEYFOLIO_COMMON_OPTIONS,
    {"--user", true},
    {"--url", true},
    {"--hint", true},
    {"--comments", true},
    {"--new-description", true},
    {"--set-password", false},
    {"--generate", false},
});
// The common options are left out because generate opens no database: --file and --password-stdin
// would mean nothing here. That is why --help has to be listed separately.
const std::vector<OptionSpec> kGenerateOptions = WithPassgenOptions({
    {"--help", false},
    {"--count", true},
});

#undef KEYFOLIO_COMMON_OPTIONS

// Kept apart from the commands' own details because three commands share it; it is handed out
// through GeneratorRulesHelp. The limits and defaults in it are plain text and do not follow the
// generator's code by themselves.
constexpr char kGeneratorHelp[] =
    "Generator rules (without them, the ones the generator window stored in the settings\n"
    "file's Passgen section, else length 8, starting with a letter, letters and numbers,\n"
    "upper and lower case):\n"
    "  --length N              5 to 50 characters\n"
    "  --starts-with KIND      letter, number or symbol\n"
    "  --letters --numbers --symbols\n"
    "                          the kinds after the first character; giving any of them\n"
    "                          replaces the stored set by the ones given\n"
    "  --upper | --lower | --mixed\n"
    "                          the case of the letters\n";

const std::vector<CommandInfo>& Table() {
    static const std::vector<CommandInfo> table = {
        {"list", "the entries' descriptions, one a line", "list [--long]",
         "Prints every description, sorted as the window's list sorts them.\n"
         "  --long                  add the user name and the URL, separated by tabs\n",
         kListOptions, 0, RunList},
        {"search", "the entries whose texts hold every word given", "search WORD... [--long]",
         "Prints the description of every entry whose description, user name, URL, hint\n"
         "or comments hold each WORD (letter case ignored; the words may be in different\n"
         "fields; never the password), sorted as list sorts them. No entry matching exits\n"
         "with 4.\n"
         "  --long                  add the user name and the URL, separated by tabs\n",
         kListOptions, kOneOrMoreOperands, RunSearch},
        {"show", "one entry's fields", "show DESCRIPTION [--field NAME | --show-password]",
         "Prints the entry's six fields; the password is masked unless --show-password is\n"
         "given.\n"
         "  --field NAME            print only that field's text (description, user,\n"
         "                          password, hint, url, comments), for scripts\n"
         "  --show-password         show the password in the listing\n",
         kShowOptions, 1, RunShow},
        {"totp", "an entry's current one-time code", "totp DESCRIPTION [--seconds]",
         "Prints the entry's current one-time code (RFC 6238), made from the secret in its\n"
         "comments: an otpauth://totp/ URI on a line of its own or after a column's name\n"
         "(\"TOTP: otpauth://...\", as imports write it), a base32 secret after \"otp:\",\n"
         "\"TOTP:\" or \"login_totp:\", or the lines \"TOTP Seed: ...\" and\n"
         "\"TOTP Settings: PERIOD;DIGITS\". SHA1, SHA256 or SHA512, 6 to 8 digits, a period\n"
         "of 1 to 300 seconds. An entry without one exits with 4; a secret that is\n"
         "malformed is refused with what is wrong and exits with 1, never with a code.\n"
         "  --seconds               also the seconds until the code changes, after a tab\n",
         kTotpOptions, 1, RunTotp},
        {"add", "a new entry",
         "add DESCRIPTION [--user TEXT] [--url TEXT] [--hint TEXT] [--comments TEXT]\n"
         "                 [--generate [RULES]]",
         "Adds an entry. Its password is asked twice on the terminal (or is the line after\n"
         "the master password with --password-stdin), or made by the generator with\n"
         "--generate (not printed: see it with show --field password).\n",
         kEntryOptions, 1, RunAdd},
        {"edit", "changes an entry",
         "edit DESCRIPTION [--new-description TEXT] [--user TEXT] [--url TEXT] [--hint TEXT]\n"
         "                 [--comments TEXT] [--set-password | --generate [RULES]]",
         "Changes the fields given; the others keep their texts. The password changes only\n"
         "with --set-password (asked twice on the terminal, or the line after the master\n"
         "password with --password-stdin) or --generate.\n",
         kEntryOptions, 1, RunEdit},
        {"rm", "deletes an entry", "rm DESCRIPTION [--yes]",
         "Deletes the entry after asking on the terminal.\n"
         "  --yes                   delete without asking\n",
         kRemoveOptions, 1, RunRemove},
        {"generate", "passwords from the generator (no database needed)",
         "generate [RULES] [--count N]",
         "Prints new passwords, one a line, made with the system's random source.\n"
         "  --count N               how many (1 to 1000; default 1)\n",
         kGenerateOptions, 0, RunGenerate},
        {"passwd", "changes the master password", "passwd",
         "Asks the current master password, then the new one twice (with --password-stdin:\n"
         "the current one on the first line, the new one on the second). At most 255\n"
         "characters (bytes of the code page); trailing white space is dropped; a longer\n"
         "one is refused. Earlier versions of Keyfolio take at most 20: a longer new\n"
         "password on a file with classic protection is warned of.\n",
         kPasswdOptions, 0, RunPasswd},
        {"export", "every entry to a CSV file", "export --csv FILE [--force] [--no-bom]",
         "Writes every entry to FILE as CSV (UTF-8, CR LF, columns Group, Title, Username,\n"
         "Password, URL, Notes; Notes holds the comments and a last line \"Hint: ...\").\n"
         "The file starts with the UTF-8 byte-order mark, so that spreadsheets read it as\n"
         "UTF-8; a text that starts with =, +, -, @, a tab or a carriage return gets an\n"
         "apostrophe before it, so that a spreadsheet does not run it as a formula (import\n"
         "takes it off again). The file holds every password in the clear. --csv - writes\n"
         "it to standard output, without the mark.\n"
         "  --force                 replace FILE when it exists\n"
         "  --no-bom                no byte-order mark, for tools that want none\n",
         kExportOptions, 0, RunExport},
        {"import", "entries from a CSV file",
         "import --csv FILE [--on-duplicate skip|replace|rename] [--skip-bad-rows]",
         "Adds the rows of a CSV file. The header row (names in any order and case) tells\n"
         "the layout: export's (Group, Title, Username, Password, URL, Notes), a browser's\n"
         "(name, url, username, password, note; or url, username, password, httpRealm,\n"
         "...: the title is the host, or \"realm (host)\" with an httpRealm), a vault's\n"
         "(folder, name, login_uri, login_username, login_password, login_totp, ...) or a\n"
         "desktop keeper's (Account, Login Name, Password, Web Site, Comments). Columns\n"
         "without a field, and a vault's other URLs, go into the comments under their\n"
         "names. A Group's first component (the root group) is dropped, the rest goes\n"
         "before the title: \"Passwords/Work\" + \"Mail\" gives \"Work/Mail\". Refused rows\n"
         "are reported with their line; then nothing is saved.\n"
         "  --on-duplicate skip     leave out rows whose description exists\n"
         "  --on-duplicate replace  let them replace the entry\n"
         "  --on-duplicate rename   add them as \"Title (2)\", \"Title (3)\", ... (the first\n"
         "                          free number; a row \"Title (2)\" goes on from \"Title\")\n"
         "  --skip-bad-rows         import the acceptable rows when others are refused\n",
         kImportOptions, 0, RunImport},
        {"protect", "switches to strong protection (classic: only for earlier versions)",
         "protect strong|classic",
         "Saves the file at once with strong protection (AES-256-GCM under a key made from\n"
         "the master password with Argon2id) or with classic protection, as the window's\n"
         "File Protection dialog does. Earlier versions of Keyfolio cannot open a file with\n"
         "strong protection. A strong file whose key an earlier version made with PBKDF2\n"
         "gets a new key from Argon2id; the protection a file has already writes nothing.\n"
         "Classic protection is only for a file that an earlier version of Keyfolio must\n"
         "open: anyone who has a copy of the file and of Keyfolio can read every entry\n"
         "and the master password.\n",
         kProtectOptions, 1, RunProtect},
        {"merge", "brings other database files' entries into this one", "merge FILE...",
         "Adds every entry of each FILE (another Keyfolio database, such as a conflict copy a\n"
         "sync program left beside this one) that this database does not hold. An entry\n"
         "with the same description and texts is left alone; the same description with\n"
         "other texts keeps both, FILE's under a description that says where it came from:\n"
         "\"Bank (from conflict copy 2026-12-16)\". Nothing is dropped. A FILE that does not\n"
         "open under this database's master password asks for its own (with\n"
         "--password-stdin: the next line). A FILE that is a conflict copy of this database\n"
         "is removed once the merged file was written and read back; any other FILE is\n"
         "left as it is. A deletion made on one computer cannot be told from an entry\n"
         "added on the other: a merge brings it back.\n",
         kMergeOptions, kOneOrMoreOperands, RunMerge},
        {"conflicts", "lists the conflict copies beside the database", "conflicts",
         "Lists the conflict copies that sync programs (Syncthing, Nextcloud, Dropbox) left\n"
         "beside the database file, one a line; merge them with \"merge FILE...\".\n",
         kConflictsOptions, 0, RunConflicts},
    };
    return table;
}

} // namespace

std::span<const CommandInfo> Commands() {
    // A view of the table in the order of its rows, which the caller neither owns nor can change.
    return Table();
}

// Returns null for an unknown name, so the caller has to test the result before using it. The
// pointer leads into the table and must not be freed.
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& command : Table()) {
        // Compares the characters, not the pointers, since `name` is a string_view. The match is
        // exact: "rm" is found, while "RM", "remove" and an empty name are not.
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// The generator rules' help, shared by add, edit and generate.
const char* GeneratorRulesHelp() {
    // Returns the static text itself, so the caller must not free it.
    return kGeneratorHelp;
}
