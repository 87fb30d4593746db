#include "description_order.h"

#include "ansi_lower.h"

bool DescriptionBefore(const std::string& a, const std::string& b) {
    const std::string lowerA = LowerAnsi(a);
    const std::string lowerB = LowerAnsi(b);
    // std::string compares its bytes as unsigned values.
    if (lowerA != lowerB) {
        return lowerA < lowerB;
    }
    return a < b;
}
