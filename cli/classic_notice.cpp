#include "cli/classic_notice.h"

#include "cli/settings.h"
#include "cli/system_text.h"
#include "keeper/classic_notice_rules.h"

namespace {

// The value of [Security] ClassicNotice. As the window reads its numbers,
// only a plain number counts (digits alone); anything else keeps the
// default, so a mistyped value never silences the notice.
int ClassicNoticeSetting() {
    const std::string text = ReadSettingsText(kClassicNoticeSection, kClassicNoticeKey);
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return kClassicNoticeDefault;
    }
    return std::stoi(text);
}

// `path` as a word of a command line: in double quotes when it holds a blank.
std::string CommandWord(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

} // namespace

bool ClassicNoticeSilenced(const std::string& fullPath) {
    if (!ClassicNoticeOn(ClassicNoticeSetting())) {
        return true;
    }
    for (int number = 1; number <= kClassicFilesMaximum; ++number) {
        const std::string listed =
            ReadSettingsText(kClassicFilesSection, ClassicFileKey(number).c_str());
        if (listed.empty()) {
            break;
        }
        if (SameClassicFilePath(listed, fullPath, WindowsFileNames())) {
            return true;
        }
    }
    return false;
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
