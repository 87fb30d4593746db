// keyfolio-cli: the command-line companion of Keyfolio.
#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/system_text.h"

int main(int argc, char** argv) {
    SystemConsole console;
    CliContext context{console, {}};
    return RunCli(CommandLineArguments(argc, argv), context);
}
