#include "transfer/csv_entries.h"

#include "transfer/csv_layouts.h"
#include "transfer/spreadsheet_cell.h"

#include "code_page.h"
#include "transfer/entry_fields.h"
#include "transfer/entry_list.h"
#include "transfer/notes.h"
#include "transfer/secret.h"

#include "ansi_lower.h"
#include "database/info_entry.h"
#include "keeper/bounded_list.h"
#include "scoped_wipe.h"
#include "secure_zero.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace {

enum Column { kGroup, kTitle, kUsername, kPassword, kUrl, kNotes, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "Group", "Title", "Username", "Password", "URL", "Notes"};

std::string LinePrefix(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// Why a field of a row could not be converted.
std::string ConversionRefusal(CodePageConversion result, EntryField field) {
    if (result == CodePageConversion::InvalidUtf8) {
        return FieldWithVerb(InfoOf(field), "is", "are") + " not valid UTF-8";
    }
    return FieldWithVerb(InfoOf(field), "holds", "hold") + " a character that " + CodePageName() +
           " cannot hold";
}

// Converts one UTF-8 field of a row into `text`, in place of the text it
// held (what the new one does not cover is cleared; all of its memory when
// that must grow); false, with the reason in `refusal`, when it cannot.
bool ConvertField(std::string_view utf8, EntryField field, std::string& text,
                  std::string& refusal) {
    std::size_t held = text.size();
    if (utf8.size() > text.capacity()) {
        WipeText(text);
        text.reserve(utf8.size()); // never moved while it grows
        held = 0;
    }
    text.clear();
    const CodePageConversion result = Utf8ToCodePage(utf8, text);
    if (const std::size_t written = text.size(); written < held) {
        text.resize(held);
        SecureZero(text.data() + written, held - written);
        text.resize(written);
    }
    if (result == CodePageConversion::Ok) {
        return true;
    }
    refusal = ConversionRefusal(result, field);
    return false;
}

// Which row added each entry that the import added, for the message about a
// duplicate inside the file. The rows are noted in the order they came and
// looked up by the entry's address, indexed only when a duplicate first asks:
// an import without duplicates never builds the index. An entry freed by a
// replacement may be taken again by a later row, which is noted after it.
class AddedRows {
  public:
    void Reserve(std::size_t rows) { m_rows.reserve(rows); }
    void Add(const CInfoEntry* entry, std::size_t line) { m_rows.push_back(Row{entry, line}); }

    // The line of the last row that added `entry`; 0 when no row did.
    std::size_t LineOf(const CInfoEntry* entry) {
        for (; m_indexed < m_rows.size(); ++m_indexed) {
            Index(m_indexed);
        }
        if (m_slots.empty()) {
            return 0;
        }
        const std::size_t at = m_slots[SlotOf(entry)];
        return at == 0 ? 0 : m_rows[at - 1].line;
    }

  private:
    struct Row {
        const CInfoEntry* entry;
        std::size_t line;
    };

    // The slot that holds `entry`, or the free one where it would go.
    std::size_t SlotOf(const CInfoEntry* entry) const {
        std::uint64_t hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(entry)) *
                             0x9E3779B97F4A7C15ull;
        hash ^= hash >> 32;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (m_slots[slot] != 0 && m_rows[m_slots[slot] - 1].entry != entry) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    // Notes row `i` in the index: the later of two rows of one entry stays.
    void Index(std::size_t i) {
        if (2 * (m_entries + 1) > m_slots.size()) {
            // A table twice the size, filled anew from the rows noted so far.
            m_slots.assign(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
            m_entries = 0;
            for (std::size_t row = 0; row < i; ++row) {
                Place(row);
            }
        }
        Place(i);
    }

    void Place(std::size_t i) {
        std::size_t& slot = m_slots[SlotOf(m_rows[i].entry)];
        m_entries += slot == 0 ? 1 : 0;
        slot = i + 1;
    }

    std::vector<Row> m_rows;
    std::size_t m_indexed = 0;
    // Open addressing by the entry's address: a row's position plus one, 0
    // for a free slot.
    std::vector<std::size_t> m_slots;
    std::size_t m_entries = 0;
};

// The texts of one row on their way to the database, kept from row to row so
// that their memory serves every row. Each is cleared before it takes a
// longer text (so growing leaves none of the old bytes behind) and when the
// import ends.
struct RowTexts {
    std::string description;
    std::string comments;
    std::string hint;
    std::string otherUrls;
    EntryInput texts;

    RowTexts() = default;
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;
    ~RowTexts() {
        WipeText(description);
        WipeText(comments);
        WipeText(hint);
        WipeText(otherUrls);
    }
};

// Appends the description DescriptionFromGroupAndTitle gives to `out`.
void AppendDescription(std::string_view group, std::string_view title, std::string& out) {
    std::size_t slash = 0;
    while (slash < group.size() && group[slash] != '/') {
        ++slash;
    }
    if (slash + 1 < group.size()) {
        out.append(group.substr(slash + 1));
        out.push_back('/');
    }
    out.append(title);
}

// Where a layout's texts are in a file's header.
struct Mapping {
    const CsvLayout* layout = nullptr;
    std::optional<std::size_t> group, title, userName, password, url, notes, realm;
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

// Makes `title`, a URL's host, "<realm> (<host>)" when `realm` (the name a
// web server gives its login prompt) is not blank: the name the user knows
// the login by first, the host beside it to tell apart the devices and
// sites that give the same name ("Restricted"). The realm alone when there
// is no host or when both would not fit the description.
void AddRealm(std::string_view realm, std::string& title) {
    while (!realm.empty() && (realm.front() == ' ' || realm.front() == '\t')) {
        realm.remove_prefix(1);
    }
    while (!realm.empty() && (realm.back() == ' ' || realm.back() == '\t')) {
        realm.remove_suffix(1);
    }
    if (realm.empty()) {
        return;
    }
    std::string named(realm);
    if (!title.empty() &&
        realm.size() + title.size() + 3 <= InfoOf(EntryField::Description).maxLength) {
        named += " (" + title + ")";
    }
    WipeText(title);
    title = std::move(named);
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

// One row of the table made ready for the database in `row.texts`; false
// when refused (the reason in `refusal`). `title` is the row's title as the
// layout gives it.
bool ReadRow(const CsvTable& table, std::size_t record, const Mapping& mapping,
             std::string_view title, const CInfoDatabase& database, RowTexts& row,
             std::string& refusal) {
    const bool marked = mapping.layout->formulasMarked;
    const auto field = [&](const std::optional<std::size_t>& column) -> std::string_view {
        const std::string_view text = column ? table.Field(record, *column) : std::string_view();
        return marked ? TextOfSpreadsheetCell(text) : text;
    };
    if (marked) {
        title = TextOfSpreadsheetCell(title);
    }
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) {
        title.remove_suffix(1);
    }
    if (title.empty()) {
        refusal = "the row has no title";
        return false;
    }
    const std::string_view group = field(mapping.group);
    std::string& description = row.description;
    description.clear();
    if (!mapping.layout->groupIsWholePath) {
        AppendDescription(group, title, description);
    } else {
        if (!group.empty()) {
            description.append(group);
            description.push_back('/');
        }
        description.append(title);
    }
    // The description first, so that its look-up (as it will be stored)
    // starts while the other texts are readied.
    EntryInput& texts = row.texts;
    if (!ConvertField(description, EntryField::Description, texts.description.Text(), refusal)) {
        return false;
    }
    const std::string& converted = texts.description.Text();
    database.PrefetchEntry(std::string_view(converted).substr(0, TrimmedLength(converted)));

    std::string& comments = row.comments;
    SplitNotes(field(mapping.notes), comments, row.hint);

    std::string_view url = field(mapping.url);
    std::string& otherUrls = row.otherUrls;
    if (!otherUrls.empty()) {
        WipeText(otherUrls); // only AppendWiping writes it
    }
    if (mapping.layout->urlsSeveral) {
        const std::vector<std::string_view> urls = SplitUrls(url);
        url = urls.empty() ? std::string_view() : urls.front();
        for (std::size_t i = 1; i < urls.size(); ++i) {
            AppendWiping(otherUrls, i == 1 ? "" : ", ");
            AppendWiping(otherUrls, urls[i]);
        }
    }
    // The data that has no field of its own, each under its column's name.
    const auto appendLabelled = [&comments](std::string_view label, std::string_view value) {
        if (value.empty()) {
            return;
        }
        if (!comments.empty()) {
            AppendWiping(comments, "\r\n");
        }
        AppendWiping(comments, label);
        AppendWiping(comments, ": ");
        std::string lines = WithCrLfLineEnds(value);
        ScopedWipe wipeLines(lines);
        AppendWiping(comments, lines);
    };
    for (std::size_t column : mapping.intoComments) {
        appendLabelled(table.Field(0, column), table.Field(record, column));
    }
    appendLabelled("Other URLs", otherUrls);

    if (!ConvertField(field(mapping.userName), EntryField::UserName, texts.userName.Text(),
                      refusal) ||
        !ConvertField(field(mapping.password), EntryField::Password, texts.password.Text(),
                      refusal) ||
        !ConvertField(url, EntryField::Url, texts.url.Text(), refusal) ||
        !ConvertField(comments, EntryField::Comments, texts.comments.Text(), refusal) ||
        !ConvertField(row.hint, EntryField::Hint, texts.hint.Text(), refusal)) {
        return false;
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

// The length of `description` without the " (N)" it ends with (N a number
// from 2 on, as a rename gives: no leading zero); npos when it ends
// otherwise.
std::size_t NumberedBaseLength(std::string_view description) {
    if (!description.ends_with(')')) {
        return std::string_view::npos;
    }
    std::size_t open = description.size() - 1;
    while (open > 0 && description[open - 1] >= '0' && description[open - 1] <= '9') {
        --open;
    }
    const std::size_t digits = description.size() - 1 - open;
    if (digits == 0 || digits > 9 || open < 3 || description[open - 1] != '(' ||
        description[open - 2] != ' ' || description[open] == '0' ||
        (digits == 1 && description[open] == '1')) {
        return std::string_view::npos;
    }
    return open - 2;
}

// The descriptions "B (2)", "B (3)", ... for rows whose description is held
// already: the first number that no entry has. B is the row's description,
// or, when that ends with a number as a rename gives ("Shop (2)") and the
// description without it is held too, the description without it: an
// export of renamed entries imported again goes on counting ("Shop (3)"),
// never "Shop (2) (2)". Numbers only get taken while rows are renamed (no
// entry goes), so each base's search goes on where its last one stopped.
class FreeNumbers {
  public:
    std::string For(CInfoDatabase& database, const std::string& description) {
        std::string_view base = description;
        if (const std::size_t length = NumberedBaseLength(description);
            length != std::string_view::npos &&
            database.FindEntry(base.substr(0, length)) != nullptr) {
            base = base.substr(0, length);
        }
        int& next = m_next.try_emplace(LowerAnsi(base), 2).first->second;
        for (;; ++next) {
            std::string candidate = std::string(base) + " (" + std::to_string(next) + ")";
            if (database.FindEntry(candidate) == nullptr) {
                ++next;
                return candidate;
            }
        }
    }

  private:
    std::map<std::string, int> m_next; // by the base lower-cased
};

} // namespace

std::string DescriptionFromGroupAndTitle(std::string_view group, std::string_view title) {
    std::string description;
    AppendDescription(group, title, description);
    return description;
}

bool ExportEntriesCsv(const CInfoDatabase& database, std::string& csv, std::string& error) {
    std::vector<std::string_view> header(kColumnNames.begin(), kColumnNames.end());
    AppendCsvRecord(header, csv);
    CInfoDatabase& readable = const_cast<CInfoDatabase&>(database);
    // Every entry is read: the text key is unsealed once for all of them.
    const auto keepTextsOpen = database.KeepTextsOpen();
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
        // A text a spreadsheet would run as a formula gets its apostrophe.
        std::array<SecretString, kColumnCount> cells;
        std::vector<std::string_view> fields;
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            const std::string& text = utf8[column].Text();
            if (StartsLikeFormula(text)) {
                cells[column].Text().reserve(text.size() + 1);
                AppendSpreadsheetCell(text, cells[column].Text());
                fields.push_back(cells[column].Text());
            } else {
                fields.push_back(text);
            }
        }
        AppendCsvRecord(fields, csv);
    }
    return true;
}

bool ImportEntriesCsv(std::string_view csv, DuplicatePolicy policy, CInfoDatabase& database,
                      ImportReport& report, CsvError& error,
                      const ImportProgressCallback& progress) {
    CsvTable table;
    CsvProgress reading;
    if (progress) {
        reading = [&progress](std::size_t done, std::size_t total) {
            return progress(ImportStage::Reading, done, total);
        };
    }
    if (!table.Parse(csv, error, reading)) {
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
        error = {table.Line(0), "the header matches none of the layouts Keyfolio reads; it needs "
                                "the columns of one of them, in any order and letter case: " +
                                    AcceptedCsvHeaders()};
        return false;
    }
    const CsvLayout& layout = *mapping.layout;
    report.layout = layout.name;
    const std::pair<const char*, std::optional<std::size_t>*> roles[] = {
        {layout.group, &mapping.group},       {layout.title, &mapping.title},
        {layout.userName, &mapping.userName}, {layout.password, &mapping.password},
        {layout.url, &mapping.url},           {layout.notes, &mapping.notes},
        {layout.realm, &mapping.realm},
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
    FreeNumbers freeNumbers;

    // Which row added each entry, for duplicates inside the file.
    AddedRows addedRows;
    addedRows.Reserve(table.RecordCount() - 1);
    database.ReserveEntries(table.RecordCount() - 1);
    // Every row is enciphered under the text key, unsealed once for them all.
    const auto keepTextsOpen = database.KeepTextsOpen();
    RowTexts row;
    EntryInput& texts = row.texts;
    // A title made from a URL's host, for the layouts that have no title.
    std::string hostTitle;
    ScopedWipe wipeHostTitle(hostTitle);
    for (std::size_t record = 1; record < table.RecordCount(); ++record) {
        if (progress && (record - 1) % kProgressRows == 0 &&
            !progress(ImportStage::Importing, record - 1, table.RecordCount() - 1)) {
            error = {table.Line(record), "stopped", true};
            return false;
        }
        const std::size_t line = table.Line(record);
        if (IsEmptyRow(table, record)) {
            ++report.emptyRows;
            continue;
        }
        std::string_view title;
        if (layout.titleFromUrlHost) {
            WipeText(hostTitle);
            hostTitle =
                UrlHost(mapping.url ? table.Field(record, *mapping.url) : std::string_view());
            AddRealm(mapping.realm ? table.Field(record, *mapping.realm) : std::string_view(),
                     hostTitle);
            const int seen = ++hostsSeen[LowerAnsi(hostTitle)];
            if (seen > 1 && !hostTitle.empty()) {
                AppendWiping(hostTitle, " (" + std::to_string(seen) + ")");
            }
            title = hostTitle;
        } else if (mapping.title) {
            title = table.Field(record, *mapping.title);
        }
        std::string refusal;
        if (!ReadRow(table, record, mapping, title, database, row, refusal)) {
            report.refusals.push_back(LinePrefix(line) + refusal);
            continue;
        }
        const int otherUrls = row.otherUrls.empty() ? 0 : 1; // counted once stored
        // Added at once when no entry is held under the description.
        if (const CInfoEntry* added = database.AddNewEntry(texts.ForDatabase())) {
            addedRows.Add(added, line);
            ++report.added;
            report.otherUrlRows += otherUrls;
            continue;
        }
        const CInfoEntry* held = database.FindEntry(texts.description.Text());
        std::string whole;
        CodePageToUtf8(texts.description.Text(), whole);
        const std::string shown = ShortenedText(whole);
        const std::size_t earlier = addedRows.LineOf(held);
        const std::string where = earlier == 0 ? std::string(" in the database")
                                               : " from line " + std::to_string(earlier);
        switch (policy) {
        case DuplicatePolicy::Refuse:
            report.refusals.push_back(LinePrefix(line) + "an entry '" + shown + "' exists already" +
                                      where);
            ++report.duplicatesRefused;
            break;
        case DuplicatePolicy::Skip:
            report.notices.push_back(LinePrefix(line) + "skipped '" + shown +
                                     "', which exists already" + where);
            ++report.skipped;
            break;
        case DuplicatePolicy::Replace: {
            const std::string stored = held->Description();
            database.DeleteEntry(stored.c_str());
            if (const CInfoEntry* replacement = database.AddNewEntry(texts.ForDatabase())) {
                addedRows.Add(replacement, line);
            }
            report.notices.push_back(LinePrefix(line) + "replaced '" + shown + "'" + where);
            ++report.replaced;
            report.otherUrlRows += otherUrls;
            break;
        }
        case DuplicatePolicy::Rename: {
            std::string renamed = freeNumbers.For(database, texts.description.Text());
            if (renamed.size() > InfoOf(EntryField::Description).maxLength) {
                report.refusals.push_back(
                    LinePrefix(line) + "'" + shown + "' exists already" + where +
                    ", and the description with a number would be longer than " +
                    std::to_string(InfoOf(EntryField::Description).maxLength) + " characters");
                break;
            }
            WipeText(texts.description.Text());
            texts.description.Text() = renamed;
            if (const CInfoEntry* added = database.AddNewEntry(texts.ForDatabase())) {
                addedRows.Add(added, line);
            }
            std::string renamedWhole;
            CodePageToUtf8(renamed, renamedWhole);
            report.notices.push_back(LinePrefix(line) + "added '" + shown + "' as '" +
                                     ShortenedText(renamedWhole) + "'");
            ++report.renamed;
            report.otherUrlRows += otherUrls;
            break;
        }
        }
    }
    return true;
}
