#include "transfer/csv.h"

#include "transfer/secret.h"
#include "utf8.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t LineOfOffset(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

bool NeedsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

bool HoldsZeroByte(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

// A control character that no text holds; see IsBinaryData.
bool HoldsNonTextControl(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
               byte != '\r' && byte != 0x1A;
    });
}

// The byte-order marks of UTF-16, little and big endian.
bool StartsAsUtf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

} // namespace

std::string CsvErrorText(const CsvError& error) {
    if (error.line == 0) {
        return error.message;
    }
    return "line " + std::to_string(error.line) + ": " + error.message;
}

bool IsBinaryData(std::string_view bytes) {
    return HoldsZeroByte(bytes) ||
           (FindInvalidUtf8(bytes) != std::string_view::npos && HoldsNonTextControl(bytes));
}

CsvTable::~CsvTable() {
    WipeText(m_text);
}

void CsvTable::Clear() {
    WipeText(m_text);
    m_records.clear();
}

std::string_view CsvTable::Field(std::size_t record, std::size_t field) const {
    const Span& span = m_records[record].fields[field];
    return std::string_view(m_text).substr(span.offset, span.length);
}

bool CsvTable::Parse(std::string_view text, CsvError& error, const CsvProgress& progress) {
    Clear();
    if (StartsAsUtf16(text)) {
        error = {0, "it is written in UTF-16, not in UTF-8; save it again as CSV in UTF-8"};
        return false;
    }
    const std::size_t invalid = FindInvalidUtf8(text);
    if (HoldsZeroByte(text) || (invalid != std::string_view::npos && HoldsNonTextControl(text))) {
        error = {0, "it is not a CSV file (it holds binary data, not text)"};
        return false;
    }
    if (invalid != std::string_view::npos) {
        error = {LineOfOffset(text, invalid), "the text is not valid UTF-8"};
        return false;
    }
    // Unquoting never makes a field longer than its bytes in the file.
    m_text.reserve(text.size());

    std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::size_t line = 1;
    const auto fail = [&](std::size_t where, std::string message) {
        Clear();
        error = {where, std::move(message)};
        return false;
    };
    const auto atLineEnd = [&](std::size_t at) {
        return at < text.size() && (text[at] == '\n' || text.substr(at).starts_with("\r\n"));
    };
    const auto lineEndLength = [&](std::size_t at) { return text[at] == '\n' ? 1u : 2u; };

    std::size_t nextProgress = 0;
    while (pos < text.size()) {
        if (progress && pos >= nextProgress) {
            if (!progress(pos, text.size())) {
                Clear();
                error = {line, "stopped", true};
                return false;
            }
            nextProgress = pos + kProgressBytes;
        }
        if (atLineEnd(pos)) { // an empty line between records
            pos += lineEndLength(pos);
            ++line;
            continue;
        }
        Record record{line, {}};
        bool recordEnded = false;
        while (!recordEnded) {
            const std::size_t start = m_text.size();
            if (pos < text.size() && text[pos] == '"') {
                const std::size_t openedOn = line;
                ++pos;
                bool closed = false;
                while (pos < text.size()) {
                    const char c = text[pos];
                    if (c == '"') {
                        if (pos + 1 < text.size() && text[pos + 1] == '"') {
                            m_text.push_back('"');
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    if (c == '\n') {
                        ++line;
                    }
                    m_text.push_back(c);
                    ++pos;
                }
                if (!closed) {
                    return fail(openedOn, "a quoted field is never closed");
                }
                if (pos < text.size() && text[pos] != ',' && !atLineEnd(pos)) {
                    return fail(line, "a field goes on after its closing quote");
                }
            } else {
                while (pos < text.size() && text[pos] != ',' && !atLineEnd(pos)) {
                    if (text[pos] == '"') {
                        return fail(line, "a quote inside a field that does not start with one");
                    }
                    m_text.push_back(text[pos]);
                    ++pos;
                }
            }
            record.fields.push_back({start, m_text.size() - start});
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
            } else {
                recordEnded = true;
                if (pos < text.size()) {
                    pos += lineEndLength(pos);
                    ++line;
                }
            }
        }
        if (!m_records.empty() && record.fields.size() != m_records.front().fields.size()) {
            const std::size_t expected = m_records.front().fields.size();
            const std::size_t got = record.fields.size();
            const std::size_t where = record.line;
            return fail(where, "the record has " + std::to_string(got) + " fields, the first has " +
                                   std::to_string(expected));
        }
        m_records.push_back(std::move(record));
    }
    return true;
}

void AppendCsvRecord(const std::vector<std::string_view>& fields, std::string& out) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            AppendWiping(out, ",");
        }
        const std::string_view field = fields[i];
        if (!NeedsQuotes(field)) {
            AppendWiping(out, field);
            continue;
        }
        AppendWiping(out, "\"");
        std::size_t from = 0;
        for (std::size_t quote = field.find('"'); quote != std::string_view::npos;
             quote = field.find('"', from)) {
            AppendWiping(out, field.substr(from, quote + 1 - from));
            AppendWiping(out, "\"");
            from = quote + 1;
        }
        AppendWiping(out, field.substr(from));
        AppendWiping(out, "\"");
    }
    AppendWiping(out, "\r\n");
}
