#include "cli/classic_notice.h"

#include "cli/settings.h"
#include "cli/system_text.h"
#include "keeper/classic_notice_rules.h"

namespace {

// `path` as a word of a command line: in double quotes when it holds a blank.
std::string CommandWord(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

} // namespace

bool ClassicNoticeSilenced(const std::string& fullPath) {
    if (!ClassicNoticeOn(
            ClassicNoticeValue(ReadSettingsText(kClassicNoticeSection, kClassicNoticeKey)))) {
        return true;
    }
    return FindClassicFile(
               [](const std::string& key) {
                   return ReadSettingsText(kClassicFilesSection, key.c_str());
               },
               fullPath, WindowsFileNames())
        .listed;
}

void GiveClassicNotice(CommandRun& run, const KeeperSession& file) {
    if (run.classicNoticeDone || !file.FileExisted() || file.Format() != FileFormat::Classic) {
        return;
    }
    run.classicNoticeDone = true;
    if (run.arguments.Has("--no-classic-notice") ||
        ClassicNoticeSilenced(FullPath(run.databasePath))) {
        return;
    }
    const std::string switchCommand =
        run.arguments.Value("--file")
            ? "keyfolio-cli --file " + CommandWord(run.databasePath) + " protect strong"
            : "keyfolio-cli protect strong";
    run.Error("notice: " + run.databasePath +
              " has classic protection: anyone who has a copy of this file and of Keyfolio can "
              "read it; " +
              switchCommand + " switches it to strong protection");
}
