#include "keeper/classic_notice_rules.h"

namespace {

char Folded(char c, bool windowsPaths) {
    if (!windowsPaths)
        return c;
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c == '/' ? '\\' : c;
}

} // namespace

std::string ClassicFileKey(int number) {
    return kClassicFileKeyPrefix + std::to_string(number);
}

bool SameClassicFilePath(std::string_view a, std::string_view b, bool windowsPaths) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i], windowsPaths) != Folded(b[i], windowsPaths))
            return false;
    }
    return true;
}

int ClassicNoticeValue(std::string_view text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return kClassicNoticeDefault;
    }
    return std::stoi(std::string(text));
}

ClassicFileSearch
FindClassicFile(const std::function<std::string(const std::string& key)>& readListed,
                std::string_view path, bool windowsPaths) {
    ClassicFileSearch found;
    for (; found.free <= kClassicFilesMaximum; ++found.free) {
        const std::string listed = readListed(ClassicFileKey(found.free));
        if (listed.empty())
            break;
        if (SameClassicFilePath(listed, path, windowsPaths)) {
            found.listed = true;
            break;
        }
    }
    return found;
}
