// The texts the benchmarks fill their entries with: printable ASCII
// (33-126), of a length drawn between `minLength` and `maxLength`.
#pragma once

#include <random>
#include <string>

inline std::string RandomText(std::mt19937& random, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter(33, 126);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) {
        c = static_cast<char>(letter(random));
    }
    return text;
}
