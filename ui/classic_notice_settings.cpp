#include "ui/classic_notice_settings.h"

#include "framework/app.h"
#include "keeper/classic_notice_rules.h"

namespace {

ClassicFileSearch SearchClassicFiles(const CWinApp& app, const std::string& path) {
    return FindClassicFile(
        [&app](const std::string& key) {
            return app.GetProfileString(kClassicFilesSection, key.c_str(), "");
        },
        path, true);
}

} // namespace

bool ClassicNoticeWanted() {
    const CWinApp* app = AfxGetApp();
    return !app || ClassicNoticeOn(ClassicNoticeValue(
                       app->GetProfileString(kClassicNoticeSection, kClassicNoticeKey, "")));
}

bool ClassicFileSilenced(const std::string& path) {
    const CWinApp* app = AfxGetApp();
    return app && SearchClassicFiles(*app, path).listed;
}

bool SilenceClassicFile(const std::string& path) {
    const CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const ClassicFileSearch found = SearchClassicFiles(*app, path);
    if (found.listed || found.free > kClassicFilesMaximum)
        return true;
    return app->WriteProfileString(kClassicFilesSection, ClassicFileKey(found.free).c_str(), path);
}
