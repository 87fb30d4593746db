#include "keeper/bounded_list.h"

std::string GroupedCount(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string ShortenedText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

std::string BoundedList(const std::vector<std::string>& items, std::size_t shown) {
    std::string text;
    const std::size_t listed = items.size() <= shown ? items.size() : shown;
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += ShortenedText(items[i]);
    }
    if (listed < items.size()) {
        text += (listed > 0 ? ", and " : "") + GroupedCount(items.size() - listed) + " more";
    }
    return text;
}

std::vector<std::string> BoundedLines(const std::vector<std::string>& lines, std::size_t shown,
                                      std::string_view what) {
    const std::size_t listed = lines.size() <= shown ? lines.size() : shown;
    std::vector<std::string> bounded(lines.begin(),
                                     lines.begin() + static_cast<std::ptrdiff_t>(listed));
    if (listed < lines.size()) {
        bounded.push_back("... and " + GroupedCount(lines.size() - listed) + " more " +
                          std::string(what) + ".");
    }
    return bounded;
}
