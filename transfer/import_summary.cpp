#include "transfer/import_summary.h"

#include "keeper/bounded_list.h"

#include <vector>

namespace {

// "line 7: why" as a sentence of its own: "Line 7: why."
std::string AsSentence(const std::string& line) {
    std::string sentence = line;
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
        sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    }
    if (!sentence.empty() && sentence.back() != '.') {
        sentence += '.';
    }
    return sentence;
}

} // namespace

std::string CountedText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::vector<std::string> ImportHandlingLines(const ImportReport& report) {
    std::vector<std::string> lines;
    if (!report.intoComments.empty()) {
        lines.push_back("Columns without a field of their own went into the comments, each "
                        "value under its column's name: " +
                        BoundedList(report.intoComments, kShownColumns) + ".");
    }
    if (report.otherUrlRows > 0) {
        lines.push_back(
            "The other URLs of " +
            CountedText(static_cast<std::size_t>(report.otherUrlRows), "row", "rows") +
            " went into the comments, under \"Other URLs\" (the URL field holds the first).");
    }
    if (!report.leftOut.empty()) {
        lines.push_back("The exporting program's bookkeeping columns were left out: " +
                        BoundedList(report.leftOut, kShownColumns) + ".");
    }
    if (report.emptyRows > 0) {
        lines.push_back(
            "Skipped " +
            CountedText(static_cast<std::size_t>(report.emptyRows), "empty row", "empty rows") +
            ".");
    }
    return lines;
}

std::vector<std::string> ImportNoticeLines(const ImportReport& report) {
    return BoundedLines(report.notices, kShownRows, "rows whose description was held already");
}

std::vector<std::string> ImportRefusalLines(const ImportReport& report) {
    return BoundedLines(report.refusals, kShownRows, "refused rows");
}

std::string ImportSummaryText(const ImportReport& report) {
    std::vector<std::string> lines;
    const auto added = static_cast<std::size_t>(report.added + report.renamed);
    std::string counts =
        CountedText(added, "new entry", "new entries") + " imported, " +
        std::to_string(report.replaced) + " replaced, " +
        CountedText(static_cast<std::size_t>(report.skipped), "duplicate", "duplicates") +
        " skipped";
    if (!report.refusals.empty()) {
        counts +=
            ", " + CountedText(report.refusals.size(), "refused row", "refused rows") + " left out";
    }
    lines.push_back(counts + ".");
    lines.push_back("The file was read as " + report.layout + ".");
    for (const std::string& line : ImportHandlingLines(report)) {
        lines.push_back(line);
    }
    for (const std::string& notice : ImportNoticeLines(report)) {
        lines.push_back(AsSentence(notice));
    }
    if (!report.refusals.empty()) {
        lines.push_back("");
        lines.push_back("Rows left out:");
        for (const std::string& refusal : ImportRefusalLines(report)) {
            lines.push_back(AsSentence(refusal));
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}
