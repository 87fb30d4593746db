/*
 * Moves entries between the database and CSV text. Export walks the sorted descriptions, converts
 * each text from the code page to UTF-8 and appends one record per entry. Import parses the whole
 * text, maps the header to columns, then has each row converted and checked by ReadRow before the
 * duplicate policy decides what happens to the database. A refused row goes into the report and
 * the import carries on; only malformed CSV or an unusable header ends it. Comments and hint share
 * the Notes column in both directions.
 */
#include "cli/csv_entries.h"

#include "cli/code_page.h"
#include "cli/entry_fields.h"
#include "cli/entry_list.h"
#include "cli/notes.h"
#include "cli/secret.h"

#include "ansi_lower.h"
#include "database/info_entry.h"

#include <array>
#include <map>
#include <optional>

namespace {

// Indexes kColumnNames and the arrays of kColumnCount elements, so the values must run in the
// order of the names, which is also the column order of the exported file.
enum Column { kGroup, kTitle, kUsername, kPassword, kUrl, kNotes, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "Group", "Title", "Username", "Password", "URL", "Notes"};

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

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

// One row of the table made ready for the database; nothing when refused
// (the reason in `refusal`).
bool ReadRow(const CsvTable& table, std::size_t record,
             const std::array<std::optional<std::size_t>, kColumnCount>& columns, EntryInput& texts,
             std::string& refusal) {
    // A column the header lacks reads as an empty field. Indexes taken from the header fit every
    // row, because Parse lets no record differ in its number of fields.
    const auto field = [&](Column column) -> std::string_view {
        return columns[column] ? table.Field(record, *columns[column]) : std::string_view();
    };
    std::string_view title = field(kTitle);
    // Trims only the view used for the test: a title of nothing but blanks and tabs is refused,
    // while the untrimmed field goes into the description below.
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) {
        title.remove_suffix(1);
    }
    if (title.empty()) {
        refusal = "the row has no title";
        return false;
    }
    const std::string description = DescriptionFromGroupAndTitle(field(kGroup), field(kTitle));
    std::string comments;
    std::string hint;
    WipeOnExit wipeComments(comments);
    WipeOnExit wipeHint(hint);
    SplitNotes(field(kNotes), comments, hint);

    // These are views into the local strings, so the array has to be built after SplitNotes has
    // filled them.
    const std::pair<std::string_view, EntryField> conversions[] = {
        {description, EntryField::Description},   {field(kUsername), EntryField::UserName},
        {field(kPassword), EntryField::Password}, {field(kUrl), EntryField::Url},
        {comments, EntryField::Comments},         {hint, EntryField::Hint},
    };
    for (const auto& [utf8, target] : conversions) {
        if (auto problem = ConvertField(utf8, InfoOf(target).label, texts.Text(target))) {
            refusal = *problem;
            return false;
        }
    }
    if (auto problem = PrepareEntryTexts(texts)) {
        refusal = *problem;
        return false;
    }
    return true;
}

// The first of "D (2)", "D (3)", ... that no entry has.
std::string FreeNumberedDescription(CInfoDatabase& database, const std::string& description) {
    // Starts at 2 because the entry already there counts as the first. With "Mail" and "Mail (2)"
    // held the result is "Mail (3)".
    for (int number = 2;; ++number) {
        std::string candidate = description + " (" + std::to_string(number) + ")";
        if (database.FindEntry(candidate.c_str()) == nullptr) {
            return candidate;
        }
    }
}

} // namespace

// Drops the first part of the group path: "Root/Web" with title "Mail" gives "Web/Mail". A group
// with no slash, or with nothing after its only slash, adds nothing, so "Root" and "Root/" both
// leave "Mail".
std::string DescriptionFromGroupAndTitle(std::string_view group, std::string_view title) {
    const std::size_t slash = group.find('/');
    if (slash == std::string_view::npos || slash + 1 >= group.size()) {
        return std::string(title);
    }
    return std::string(group.substr(slash + 1)) + "/" + std::string(title);
}

// Appends to `csv`, so on false it still holds the header and the records written before the entry
// that failed; the caller must not take it for a complete export.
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
        // Group is not filled and goes out empty: Title carries the whole description, slashes
        // included, and DescriptionFromGroupAndTitle gives it back unchanged for an empty group.
        const std::pair<EntryField, Column> columns[] = {{EntryField::Description, kTitle},
                                                         {EntryField::UserName, kUsername},
                                                         {EntryField::Password, kPassword},
                                                         {EntryField::Url, kUrl}};
        for (const auto& [source, column] : columns) {
            std::string& target = utf8[column].Text();
            // Three UTF-8 bytes are the most a character below U+10000 takes, so with one such
            // character per byte the string does not move and leave a copy of a password behind.
            target.reserve(texts.Text(source).size() * 3);
            if (!CodePageToUtf8(texts.Text(source), target)) {
                std::string name;
                // The result is not checked, since the description may itself be the text that
                // failed and the name only serves the message.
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
    // Parsed in full before the database is touched, so malformed CSV changes nothing.
    if (!table.Parse(csv, error)) {
        return false;
    }
    if (table.RecordCount() == 0) {
        error = {1, "the file has no header line"};
        return false;
    }
    std::array<std::optional<std::size_t>, kColumnCount> columns;
    for (std::size_t i = 0; i < table.FieldCount(0); ++i) {
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            // Columns may come in any order and unknown ones are ignored; of two with the same
            // name the first counts. The header "url,TITLE" gives columns[kUrl] 0 and
            // columns[kTitle] 1.
            if (!columns[column] &&
                SameIgnoringAsciiCase(table.Field(0, i), kColumnNames[column])) {
                columns[column] = i;
            }
        }
    }
    if (!columns[kTitle]) {
        error = {table.Line(0), "the header has no Title column"};
        return false;
    }

    // Which row added each description, for duplicates inside the file.
    std::map<std::string, std::size_t> addedOnLine;
    for (std::size_t record = 1; record < table.RecordCount(); ++record) {
        const std::size_t line = table.Line(record);
        EntryInput texts;
        std::string refusal;
        if (!ReadRow(table, record, columns, texts, refusal)) {
            report.refusals.push_back(LinePrefix(line) + refusal);
            continue;
        }
        std::string shown;
        CodePageToUtf8(texts.description.Text(), shown);
        // Rows added earlier in this import are found too, so duplicates within the file fall
        // under the same policy.
        const CInfoEntry* held = database.FindEntry(texts.description.CStr());
        if (held == nullptr) {
            AddTexts(database, texts);
            addedOnLine[LowerAnsi(texts.description.Text())] = line;
            ++report.added;
            continue;
        }
        const auto earlier = addedOnLine.find(LowerAnsi(texts.description.Text()));
        // Worked out before the policy acts, because Replace overwrites the line number kept for
        // this description.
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
            // Copied out of the entry, so the name does not depend on the object that DeleteEntry
            // removes.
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
            // ReadRow checked the texts before the number was added; " (2)" makes the description
            // four characters longer.
            if (renamed.size() > InfoOf(EntryField::Description).maxLength) {
                report.refusals.push_back(
                    LinePrefix(line) + "'" + shown + "' exists already" + where +
                    ", and the description with a number would be longer than " +
                    std::to_string(InfoOf(EntryField::Description).maxLength) + " characters");
                break;
            }
            texts.description.Text() = renamed;
            AddTexts(database, texts);
            // Records the new name, so a later row that is itself called "Mail (2)" can be told
            // which line took it.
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
    // Also true when rows were refused; the caller learns of those from report.refusals.
    return true;
}
