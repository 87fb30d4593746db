#include "ui/classic_notice_settings.h"

#include "framework/app.h"
#include "keeper/classic_notice_rules.h"
#include "ui/lock_settings.h"

namespace {

// The largest value read as a number; every longer one reads as the default,
// which gives the notice, as every value but 0 does.
const int kLargestNotice = 999999999;

// The paths listed, in order; `free` is then the number of the first key
// with none (kClassicFilesMaximum + 1 when the list is full).
struct ClassicFiles {
    bool listed = false;
    int free = 1;
};

ClassicFiles FindClassicFile(const CWinApp& app, const std::string& path) {
    ClassicFiles found;
    for (; found.free <= kClassicFilesMaximum; ++found.free) {
        const std::string key = ClassicFileKey(found.free);
        const std::string listed = app.GetProfileString(kClassicFilesSection, key.c_str(), "");
        if (listed.empty())
            break;
        if (SameClassicFilePath(listed, path, true)) {
            found.listed = true;
            break;
        }
    }
    return found;
}

} // namespace

bool ClassicNoticeWanted() {
    return ClassicNoticeOn(PlainProfileNumber(kClassicNoticeSection, kClassicNoticeKey,
                                              kLargestNotice, kClassicNoticeDefault));
}

bool ClassicFileSilenced(const std::string& path) {
    const CWinApp* app = AfxGetApp();
    return app && FindClassicFile(*app, path).listed;
}

bool SilenceClassicFile(const std::string& path) {
    const CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const ClassicFiles found = FindClassicFile(*app, path);
    if (found.listed || found.free > kClassicFilesMaximum)
        return true;
    return app->WriteProfileString(kClassicFilesSection, ClassicFileKey(found.free).c_str(), path);
}
