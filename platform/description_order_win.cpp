#include "description_order.h"

#include <windows.h>

#include <algorithm>

bool DescriptionBefore(const std::string& a, const std::string& b) {
    const int order =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                       b.data(), static_cast<int>(b.size()));
    if (order == CSTR_LESS_THAN) {
        return true;
    }
    if (order == CSTR_GREATER_THAN) {
        return false;
    }
    // std::string compares its bytes as unsigned values.
    return a < b;
}

void SortDescriptions(std::vector<std::string>& texts) {
    // The system compares without copies of its own to make.
    std::sort(texts.begin(), texts.end(), DescriptionBefore);
}
