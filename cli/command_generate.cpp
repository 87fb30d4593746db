// generate: passwords from the generator, printed one a line; no database.
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/passgen_options.h"
#include "transfer/secret.h"
#include "cli/system_text.h"

#include "passgen/random_source.h"

namespace {

// The help text of generate in the command table repeats this limit, so the two must be changed
// together.
constexpr int kMaxCount = 1000;

} // namespace

int RunGenerate(CommandRun& run) {
    int count = 1;
    if (const auto text = run.arguments.Value("--count")) {
        // ParseCount is given the upper limit; the lower one is tested here, so that 0 is refused.
        if (!ParseCount(*text, kMaxCount, count) || count < 1) {
            run.Error("--count must be a whole number from 1 to " + std::to_string(kMaxCount) +
                      ", not '" + *text + "'");
            return kExitUsage;
        }
    }
    PassgenSettings settings{};
    if (const auto problem = MakePassgenSettings(run.arguments, settings)) {
        run.Error(*problem);
        return kExitUsage;
    }
    SystemRandomSource source;
    for (int i = 0; i < count; ++i) {
        // Both buffers live for one round only, so no more than one password is held here at a
        // time. If the generator fails in a later round, the passwords before it have already been
        // printed.
        SecretText generated;
        const PassgenResult result = GeneratePassword(settings, source, generated);
        if (result != PassgenResult::Generated) {
            run.Error(PassgenMessage(result));
            return kExitUsage;
        }
        SecretString password;
        AppendWiping(password.Text(), generated.View());
        // The line end joins the password in the same secret buffer. Print would add it in a plain
        // std::string copy of the password.
        AppendWiping(password.Text(), OutputLineEnd());
        run.Io().Out(password.Text());
    }
    return kExitOk;
}
