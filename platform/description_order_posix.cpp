#include "description_order.h"

#include "ansi_lower.h"

#include <algorithm>
#include <numeric>

bool DescriptionBefore(const std::string& a, const std::string& b) {
    const std::string lowerA = LowerAnsi(a);
    const std::string lowerB = LowerAnsi(b);
    // std::string compares its bytes as unsigned values.
    if (lowerA != lowerB) {
        return lowerA < lowerB;
    }
    return a < b;
}

void SortDescriptions(std::vector<std::string>& texts) {
    // Each text lower-cased once; the order is DescriptionBefore's.
    std::vector<std::string> lowered;
    lowered.reserve(texts.size());
    for (const std::string& text : texts) {
        lowered.push_back(LowerAnsi(text));
    }
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (lowered[a] != lowered[b]) {
            return lowered[a] < lowered[b];
        }
        return texts[a] < texts[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const std::size_t at : order) {
        sorted.push_back(std::move(texts[at]));
    }
    texts.swap(sorted);
}
