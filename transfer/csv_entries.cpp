#include "transfer/csv_entries.h"

#include "transfer/csv_layouts.h"

#include "code_page.h"
#include "transfer/entry_fields.h"
#include "transfer/entry_list.h"
#include "transfer/notes.h"
#include "transfer/secret.h"

#include "ansi_lower.h"
#include "database/info_entry.h"

#include <array>
#include <map>
#include <unordered_map>
#include <optional>

namespace {

enum Column { kGroup, kTitle, kUsername, kPassword, kUrl, kNotes, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "Group", "Title", "Username", "Password", "URL", "Notes"};

std::string LinePrefix(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// Converts one UTF-8 field of a row into `text`; on failure the reason.
std::optional<std::string> ConvertField(std::string_view utf8, std::string_view label,
                                        std::string& text) {
    WipeText(text);
    text.reserve(utf8.size()); // never moved while it grows
    switch (Utf8ToCodePage(utf8, text)) {
    case CodePageConversion::Ok:
        return std::nullopt;
    case CodePageConversion::InvalidUtf8:
        return "the " + std::string(label) + " is not valid UTF-8";
    case CodePageConversion::NotInCodePage:
        break;
    }
    return "the " + std::string(label) + " holds a character that " + CodePageName() +
           " cannot hold";
}

bool AddTexts(CInfoDatabase& database, const EntryInput& texts) {
    return database.AddEntry(texts.ForDatabase()) == EntryChange::Stored;
}

// Where a layout's texts are in a file's header.
struct Mapping {
    const CsvLayout* layout = nullptr;
    std::optional<std::size_t> group, title, userName, password, url, notes;
    // Columns that hold data the entry has no field for: their values go
    // into the comments under a line with the column's name.
    std::vector<std::size_t> intoComments;
};

// The URLs of a field that may list several, one per line or separated by
// commas.
std::vector<std::string_view> SplitUrls(std::string_view field) {
    std::vector<std::string_view> urls;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= field.size(); ++i) {
        if (i == field.size() || field[i] == '\n' || field[i] == '\r' || field[i] == ',') {
            std::string_view url = field.substr(start, i - start);
            while (!url.empty() && url.front() == ' ') {
                url.remove_prefix(1);
            }
            while (!url.empty() && url.back() == ' ') {
                url.remove_suffix(1);
            }
            if (!url.empty()) {
                urls.push_back(url);
            }
            start = i + 1;
        }
    }
    return urls;
}

// True when every field of the record is empty: a row of separators only.
bool IsEmptyRow(const CsvTable& table, std::size_t record) {
    for (std::size_t i = 0; i < table.FieldCount(record); ++i) {
        if (!table.Field(record, i).empty()) {
            return false;
        }
    }
    return true;
}

// One row of the table made ready for the database; nothing when refused
// (the reason in `refusal`). `title` is the row's title as the layout gives
// it.
bool ReadRow(const CsvTable& table, std::size_t record, const Mapping& mapping,
             std::string_view title, EntryInput& texts, std::string& refusal) {
    const auto field = [&](const std::optional<std::size_t>& column) -> std::string_view {
        return column ? table.Field(record, *column) : std::string_view();
    };
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) {
        title.remove_suffix(1);
    }
    if (title.empty()) {
        refusal = "the row has no title";
        return false;
    }
    const std::string_view group = field(mapping.group);
    const std::string description =
        mapping.layout->groupIsWholePath
            ? (group.empty() ? std::string(title) : std::string(group) + "/" + std::string(title))
            : DescriptionFromGroupAndTitle(group, title);
    std::string comments;
    std::string hint;
    WipeOnExit wipeComments(comments);
    WipeOnExit wipeHint(hint);
    SplitNotes(field(mapping.notes), comments, hint);

    std::string_view url = field(mapping.url);
    std::string otherUrls;
    WipeOnExit wipeOtherUrls(otherUrls);
    if (mapping.layout->urlsSeveral) {
        const std::vector<std::string_view> urls = SplitUrls(url);
        url = urls.empty() ? std::string_view() : urls.front();
        for (std::size_t i = 1; i < urls.size(); ++i) {
            otherUrls += (i == 1 ? "" : ", ") + std::string(urls[i]);
        }
    }
    // The data that has no field of its own, each under its column's name.
    const auto appendLabelled = [&comments](std::string_view label, std::string_view value) {
        if (value.empty()) {
            return;
        }
        if (!comments.empty()) {
            comments += "\r\n";
        }
        comments += std::string(label) + ": " + WithCrLfLineEnds(value);
    };
    for (std::size_t column : mapping.intoComments) {
        appendLabelled(table.Field(0, column), table.Field(record, column));
    }
    appendLabelled("Other URLs", otherUrls);

    const std::pair<std::string_view, EntryField> conversions[] = {
        {description, EntryField::Description},
        {field(mapping.userName), EntryField::UserName},
        {field(mapping.password), EntryField::Password},
        {url, EntryField::Url},
        {comments, EntryField::Comments},
        {hint, EntryField::Hint},
    };
    for (const auto& [utf8, target] : conversions) {
        if (auto problem = ConvertField(utf8, InfoOf(target).label, texts.Text(target))) {
            refusal = *problem;
            return false;
        }
    }
    if (auto problem = PrepareEntryTexts(texts)) {
        refusal = *problem;
        if (!mapping.intoComments.empty() || !otherUrls.empty()) {
            refusal += " (the comments include the columns that have no field of their own)";
        }
        return false;
    }
    return true;
}

// The first of "D (2)", "D (3)", ... that no entry has.
std::string FreeNumberedDescription(CInfoDatabase& database, const std::string& description) {
    for (int number = 2;; ++number) {
        std::string candidate = description + " (" + std::to_string(number) + ")";
        if (database.FindEntry(candidate.c_str()) == nullptr) {
            return candidate;
        }
    }
}

} // namespace

std::string DescriptionFromGroupAndTitle(std::string_view group, std::string_view title) {
    const std::size_t slash = group.find('/');
    if (slash == std::string_view::npos || slash + 1 >= group.size()) {
        return std::string(title);
    }
    return std::string(group.substr(slash + 1)) + "/" + std::string(title);
}

bool ExportEntriesCsv(const CInfoDatabase& database, std::string& csv, std::string& error) {
    std::vector<std::string_view> header(kColumnNames.begin(), kColumnNames.end());
    AppendCsvRecord(header, csv);
    CInfoDatabase& readable = const_cast<CInfoDatabase&>(database);
    for (const std::string& description : SortedDescriptions(database)) {
        const CInfoEntry* entry = readable.FindEntry(description.c_str());
        if (entry == nullptr) {
            continue;
        }
        EntryInput texts;
        CopyEntryTexts(*entry, texts);
        std::array<SecretString, kColumnCount> utf8;
        const std::pair<EntryField, Column> columns[] = {{EntryField::Description, kTitle},
                                                         {EntryField::UserName, kUsername},
                                                         {EntryField::Password, kPassword},
                                                         {EntryField::Url, kUrl}};
        for (const auto& [source, column] : columns) {
            std::string& target = utf8[column].Text();
            target.reserve(texts.Text(source).size() * 3);
            if (!CodePageToUtf8(texts.Text(source), target)) {
                std::string name;
                CodePageToUtf8(texts.description.Text(), name);
                error = "the " + std::string(InfoOf(source).label) + " of entry '" + name +
                        "' is not a text of " + CodePageName();
                return false;
            }
        }
        SecretString comments;
        SecretString hint;
        comments.Text().reserve(texts.comments.Text().size() * 3);
        hint.Text().reserve(texts.hint.Text().size() * 3);
        if (!CodePageToUtf8(texts.comments.Text(), comments.Text()) ||
            !CodePageToUtf8(texts.hint.Text(), hint.Text())) {
            error = "the comments or hint of an entry are not a text of " + CodePageName();
            return false;
        }
        utf8[kNotes].Text() = ComposeNotes(comments.Text(), hint.Text());
        std::vector<std::string_view> fields;
        for (const SecretString& text : utf8) {
            fields.push_back(text.Text());
        }
        AppendCsvRecord(fields, csv);
    }
    return true;
}

bool ImportEntriesCsv(std::string_view csv, DuplicatePolicy policy, CInfoDatabase& database,
                      ImportReport& report, CsvError& error) {
    CsvTable table;
    if (!table.Parse(csv, error)) {
        return false;
    }
    if (table.RecordCount() == 0) {
        error = {1, "the file has no header line"};
        return false;
    }
    std::vector<std::string_view> header;
    for (std::size_t i = 0; i < table.FieldCount(0); ++i) {
        header.push_back(table.Field(0, i));
    }
    Mapping mapping;
    mapping.layout = FindCsvLayout(header);
    if (mapping.layout == nullptr) {
        error = {table.Line(0), "the header matches none of the layouts this tool reads; the "
                                "header must name one of these sets of columns (in any order "
                                "and letter case): " +
                                    AcceptedCsvHeaders()};
        return false;
    }
    const CsvLayout& layout = *mapping.layout;
    report.layout = layout.name;
    const std::pair<const char*, std::optional<std::size_t>*> roles[] = {
        {layout.group, &mapping.group},       {layout.title, &mapping.title},
        {layout.userName, &mapping.userName}, {layout.password, &mapping.password},
        {layout.url, &mapping.url},           {layout.notes, &mapping.notes},
    };
    for (std::size_t i = 0; i < header.size(); ++i) {
        bool used = false;
        for (const auto& [name, column] : roles) {
            if (name != nullptr && !*column && SameColumnName(header[i], name)) {
                *column = i;
                used = true;
            }
        }
        bool bookkeeping = false;
        for (const char* name : layout.bookkeeping) {
            bookkeeping = bookkeeping || SameColumnName(header[i], name);
        }
        if (used) {
            continue;
        }
        // Another column of the same name as a used one, or an unnamed one,
        // holds data all the same.
        if (bookkeeping) {
            report.leftOut.emplace_back(header[i]);
        } else {
            mapping.intoComments.push_back(i);
            report.intoComments.emplace_back(header[i].empty() ? "(unnamed)" : header[i]);
        }
    }
    // Titles made from URLs are numbered when a host repeats in the file.
    std::map<std::string, int> hostsSeen;

    // Which row added each description, for duplicates inside the file.
    std::unordered_map<std::string, std::size_t> addedOnLine;
    addedOnLine.reserve(table.RecordCount());
    for (std::size_t record = 1; record < table.RecordCount(); ++record) {
        const std::size_t line = table.Line(record);
        if (IsEmptyRow(table, record)) {
            ++report.emptyRows;
            continue;
        }
        std::string title;
        WipeOnExit wipeTitle(title);
        if (layout.titleFromUrlHost) {
            title = UrlHost(mapping.url ? table.Field(record, *mapping.url) : std::string_view());
            const int seen = ++hostsSeen[LowerAnsi(title)];
            if (seen > 1 && !title.empty()) {
                title += " (" + std::to_string(seen) + ")";
            }
        } else if (mapping.title) {
            title = table.Field(record, *mapping.title);
        }
        EntryInput texts;
        std::string refusal;
        if (!ReadRow(table, record, mapping, title, texts, refusal)) {
            report.refusals.push_back(LinePrefix(line) + refusal);
            continue;
        }
        std::string shown;
        CodePageToUtf8(texts.description.Text(), shown);
        const CInfoEntry* held = database.FindEntry(texts.description.CStr());
        if (held == nullptr) {
            AddTexts(database, texts);
            addedOnLine[LowerAnsi(texts.description.Text())] = line;
            ++report.added;
            continue;
        }
        const auto earlier = addedOnLine.find(LowerAnsi(texts.description.Text()));
        const std::string where = earlier == addedOnLine.end()
                                      ? std::string(" in the database")
                                      : " from line " + std::to_string(earlier->second);
        switch (policy) {
        case DuplicatePolicy::Refuse:
            report.refusals.push_back(LinePrefix(line) + "an entry '" + shown + "' exists already" +
                                      where + " (see --on-duplicate)");
            break;
        case DuplicatePolicy::Skip:
            report.notices.push_back(LinePrefix(line) + "skipped '" + shown +
                                     "', which exists already" + where);
            ++report.skipped;
            break;
        case DuplicatePolicy::Replace: {
            const std::string stored = held->Description();
            database.DeleteEntry(stored.c_str());
            AddTexts(database, texts);
            addedOnLine[LowerAnsi(texts.description.Text())] = line;
            report.notices.push_back(LinePrefix(line) + "replaced '" + shown + "'" + where);
            ++report.replaced;
            break;
        }
        case DuplicatePolicy::Rename: {
            std::string renamed = FreeNumberedDescription(database, texts.description.Text());
            if (renamed.size() > InfoOf(EntryField::Description).maxLength) {
                report.refusals.push_back(
                    LinePrefix(line) + "'" + shown + "' exists already" + where +
                    ", and the description with a number would be longer than " +
                    std::to_string(InfoOf(EntryField::Description).maxLength) + " characters");
                break;
            }
            texts.description.Text() = renamed;
            AddTexts(database, texts);
            addedOnLine[LowerAnsi(renamed)] = line;
            std::string renamedShown;
            CodePageToUtf8(renamed, renamedShown);
            report.notices.push_back(LinePrefix(line) + "added '" + shown + "' as '" +
                                     renamedShown + "'");
            ++report.renamed;
            break;
        }
        }
    }
    return true;
}
