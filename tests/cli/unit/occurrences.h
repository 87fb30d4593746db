// How often a part stands in a text (a notice written once, say), for the
// command-line tests that run the tool in-process and those that run it.
#pragma once

#include <cstddef>
#include <string>

inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}
