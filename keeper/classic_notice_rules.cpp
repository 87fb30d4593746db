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
