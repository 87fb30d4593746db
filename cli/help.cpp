#include "cli/help.h"

#include "cli/settings.h"

namespace {

constexpr char kCommonHelp[] =
    "Options of every command that opens the database:\n"
    "  --file PATH             the database file (default: keyfolioinfo.dat in the\n"
    "                          current folder, like the window); a file that does not\n"
    "                          exist yet is an empty database\n"
    "  --password-stdin        read the master password from the first line of standard\n"
    "                          input instead of the terminal; the next line is the\n"
    "                          entry's password (add, edit --set-password) or the new\n"
    "                          master password (passwd)\n"
    "  --no-classic-notice     no notice on standard error when the file has classic\n"
    "                          protection; the settings file silences it too, for every\n"
    "                          file (ClassicNotice=0 in section [Security]) or for the\n"
    "                          files in section [ClassicFiles] (the window's \"Don't ask\n"
    "                          again\")\n"
    "  --help                  this command's help\n";

constexpr char kExitCodes[] =
    "Exit codes:\n"
    "  0  success\n"
    "  1  usage error or a refused value (a field too long, ...)\n"
    "  2  wrong master password\n"
    "  3  a file could not be read or is damaged (database or CSV)\n"
    "  4  no such entry, a duplicate description, or refused import rows\n"
    "  5  not saved: the save failed, the file changed meanwhile, or another program\n"
    "     held it (its save lock, or the file open so that it can't be replaced)\n"
    "  130  stopped by Ctrl+C while the rows of an import were read: nothing saved\n";

// Any command other than "generate" counts as using the database, so a new one that does not must
// be added here.
bool UsesDatabase(const CommandInfo& command) {
    return std::string_view(command.name) != "generate";
}

// A list of names, unlike the test above: a new command gets no generator rules until it is named
// here.
bool TakesGeneratorRules(const CommandInfo& command) {
    const std::string_view name = command.name;
    return name == "add" || name == "edit" || name == "generate";
}

} // namespace

std::string ToolHelp() {
    std::string help =
        "Usage: keyfolio-cli [--file PATH] [--password-stdin] [--no-classic-notice]\n"
        "                    COMMAND ...\n"
        "       keyfolio-cli help COMMAND | COMMAND --help | --version\n\n"
        "The command-line companion of Keyfolio.\n\n"
        "Commands:\n";
    for (const CommandInfo& command : Commands()) {
        std::string name = command.name;
        name.resize(10, ' ');
        help += "  " + name + command.summary + "\n";
    }
    help += "\n";
    help += kCommonHelp;
    help += "\nThe master password is asked on the terminal without echo (or read with\n"
            "--password-stdin), never taken from an argument or the environment; it is at\n"
            "most 255 characters (bytes of the code page; a longer one is refused) and\n"
            "loses its trailing white space.\n\n"
            "New database files get strong protection. When the file has classic\n"
            "protection (anyone who has a copy of it and of Keyfolio can read it), a notice\n"
            "on standard error says so once; protect strong switches the file.\n\n";
    help += "Settings (the generator's rules, the classic notice):\n  " +
            SettingsFileDescription() + ".\n\n";
    help += kExitCodes;
    return help;
}

std::string CommandHelp(const CommandInfo& command) {
    std::string help = "Usage: keyfolio-cli ";
    if (UsesDatabase(command)) {
        help += "[--file PATH] [--password-stdin] [--no-classic-notice] ";
    }
    help += command.usage;
    help += "\n\n";
    help += command.details;
    if (TakesGeneratorRules(command)) {
        help += "\n";
        help += GeneratorRulesHelp();
        help += "Settings: " + SettingsFileDescription() + ".\n";
    }
    if (UsesDatabase(command)) {
        help += "\n";
        help += kCommonHelp;
    }
    help += "\n";
    help += kExitCodes;
    return help;
}
