// keyfolio-cli: the command-line companion of Keyfolio.
#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/system_text.h"
#include "process_access.h"

int main(int argc, char** argv) {
    // Before any secret is read; where the system refuses, the tool runs as
    // before.
    KeepOtherProcessesOut();
    SystemConsole console;
    CliContext context{console, {}};
    return RunCli(CommandLineArguments(argc, argv), context);
}
