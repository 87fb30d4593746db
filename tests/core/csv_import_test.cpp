// 1. Import of many rows in random order whose titles repeat in other letter
//    cases inside the file and match entries held before it (some sorted in
//    by a walk, some still waiting), under each way of treating a duplicate
//    (table): the entries, their order and texts, and the report are those
//    of adding the rows one by one through the database's own calls.
// 2. A new description for a duplicate (table): the first number free,
//    counted from the title without the " (N)" a rename gave it (when that
//    title is held), against the database and within one file; a number that
//    is part of a name, a gap, letter case, a description too long for one.
#include "transfer/csv_entries.h"

#include "ansi_lower.h"
#include "database/info_database.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Row {
    std::size_t line;
    std::string title;
    std::string user;
    std::string password;
    std::string comments;
    std::string hint;
};

// The descriptions and texts of every entry, in the order of a walk.
std::vector<std::string> Contents(const CInfoDatabase& database) {
    std::vector<std::string> contents;
    database.ForEachDescription([&](std::string_view description) {
        const CInfoEntry* entry = database.FindEntry(description);
        if (entry == nullptr) {
            contents.push_back(std::string(description) + " (not found)");
            return;
        }
        contents.push_back(std::string(description) + " | " + entry->UserName() + " | " +
                           std::string(entry->Password().View()) + " | " + entry->Comments() +
                           " | " + entry->Hint());
    });
    return contents;
}

// The database, and the report, that adding the rows one by one gives.
void AddOneByOne(const std::vector<Row>& rows, DuplicatePolicy policy, CInfoDatabase& database,
                 ImportReport& report) {
    std::map<std::string, std::size_t> addedOnLine; // by lower-cased description
    const auto add = [&](const Row& row, const std::string& description) {
        ASSERT_EQ(database.AddEntry({description, row.user, row.password, row.hint, row.comments,
                                     "https://site.example"}),
                  EntryChange::Stored);
        addedOnLine[LowerAnsi(description)] = row.line;
    };
    for (const Row& row : rows) {
        const std::string prefix = "line " + std::to_string(row.line) + ": ";
        const std::string description = "Work/" + row.title;
        const CInfoEntry* held = database.FindEntry(description);
        if (held == nullptr) {
            add(row, description);
            ++report.added;
            continue;
        }
        const auto earlier = addedOnLine.find(LowerAnsi(description));
        const std::string where = earlier == addedOnLine.end()
                                      ? std::string(" in the database")
                                      : " from line " + std::to_string(earlier->second);
        switch (policy) {
        case DuplicatePolicy::Refuse:
            report.refusals.push_back(prefix + "an entry '" + description + "' exists already" +
                                      where);
            break;
        case DuplicatePolicy::Skip:
            report.notices.push_back(prefix + "skipped '" + description +
                                     "', which exists already" + where);
            ++report.skipped;
            break;
        case DuplicatePolicy::Replace:
            ASSERT_TRUE(database.DeleteEntry(held->Description()));
            add(row, description);
            report.notices.push_back(prefix + "replaced '" + description + "'" + where);
            ++report.replaced;
            break;
        case DuplicatePolicy::Rename: {
            // Counted from the title without a number of a rename's kind
            // when that title is held too.
            std::string base = description;
            const std::size_t open = description.rfind(" (");
            if (open != std::string::npos && description.back() == ')') {
                const std::string number =
                    description.substr(open + 2, description.size() - open - 3);
                const bool plain = !number.empty() && number[0] != '0' && number != "1" &&
                                   number.find_first_not_of("0123456789") == std::string::npos;
                if (plain && database.FindEntry(description.substr(0, open)) != nullptr) {
                    base = description.substr(0, open);
                }
            }
            std::string renamed;
            for (int number = 2; renamed.empty(); ++number) {
                const std::string candidate = base + " (" + std::to_string(number) + ")";
                if (database.FindEntry(candidate) == nullptr) {
                    renamed = candidate;
                }
            }
            add(row, renamed);
            report.notices.push_back(prefix + "added '" + description + "' as '" + renamed + "'");
            ++report.renamed;
            break;
        }
        }
    }
}

// The same held entries in both databases: the first ones sorted in by a
// walk, the others still waiting when the import starts.
void HoldBefore(CInfoDatabase& database, const std::vector<std::string>& titles) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
        ASSERT_EQ(database.AddEntry({"Work/" + titles[i], "held", "held-pw", "", "", ""}),
                  EntryChange::Stored);
        if (i + 1 == titles.size() / 2) {
            database.ForEachDescription([](std::string_view) {});
        }
    }
}

// 1
TEST(CsvImport, RowsInRandomOrderAsIfAddedOneByOne) {
    // Titles that repeat in any letter case, some of them ones that a
    // rename makes of others.
    std::mt19937 random(31);
    std::vector<std::string> titles;
    for (int i = 0; i < 400; ++i) {
        titles.push_back("entry " + std::to_string(random() % 1000));
    }
    for (const char* title : {"Mail", "Mail (2)", "mail (3)", "Bank", "BANK (2)"}) {
        titles.emplace_back(title);
    }
    std::vector<Row> rows;
    std::string csv = "Group,Title,Username,Password,URL,Notes\r\n";
    for (std::size_t i = 0; i < 3000; ++i) {
        Row row;
        row.line = 2 + 2 * i; // each row's notes take two lines
        row.title = titles[random() % titles.size()];
        for (char& c : row.title) {
            if (random() % 2 == 0) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        const std::string n = std::to_string(i);
        row.user = "user" + n;
        row.password = "pw-" + n;
        row.comments = "note " + n;
        row.hint = "h" + n;
        // Blanks after a title are not part of it.
        const std::string title = row.title + (i % 7 == 0 ? "  " : "");
        csv += "Root/Work," + title + "," + row.user + "," + row.password +
               ",https://site.example,\"" + row.comments + "\r\nHint: " + row.hint + "\"\r\n";
        rows.push_back(row);
    }
    const std::vector<std::string> heldBefore = {"entry 1",  "ENTRY 500", "Mail",
                                                 "mail (2)", "entry 999", "entry 77",
                                                 "Bank",     "Other",     "Bank (12)"};

    const struct {
        const char* name;
        DuplicatePolicy policy;
    } policies[] = {{"refuse", DuplicatePolicy::Refuse},
                    {"skip", DuplicatePolicy::Skip},
                    {"replace", DuplicatePolicy::Replace},
                    {"rename", DuplicatePolicy::Rename}};
    for (const auto& [name, policy] : policies) {
        SCOPED_TRACE(name);
        CInfoDatabase expected;
        ImportReport expectedReport;
        HoldBefore(expected, heldBefore);
        AddOneByOne(rows, policy, expected, expectedReport);

        CInfoDatabase imported;
        ImportReport report;
        CsvError error;
        HoldBefore(imported, heldBefore);
        ASSERT_TRUE(ImportEntriesCsv(csv, policy, imported, report, error)) << error.message;

        EXPECT_EQ(Contents(imported), Contents(expected));
        EXPECT_EQ(imported.Count(), expected.Count());
        EXPECT_EQ(report.refusals, expectedReport.refusals);
        EXPECT_EQ(report.notices, expectedReport.notices);
        EXPECT_EQ(report.added, expectedReport.added);
        EXPECT_EQ(report.skipped, expectedReport.skipped);
        EXPECT_EQ(report.replaced, expectedReport.replaced);
        EXPECT_EQ(report.renamed, expectedReport.renamed);
        for (const Row& row : rows) {
            EXPECT_NE(imported.FindEntry(LowerAnsi("Work/" + row.title)), nullptr) << row.title;
        }
    }
}

// 2
TEST(CsvImport, ANewDescriptionTakesTheNextFreeNumber) {
    const std::string tooLong(97, 'x');
    const struct {
        const char* name;
        std::vector<std::string> held;
        std::vector<std::string> titles; // the file's rows, lines 2, 3, ...
        std::vector<std::string> after;  // every description, in order
        std::vector<std::string> notices;
        std::vector<std::string> refusals;
    } cases[] = {
        {"the base and its (2) held",
         {"shop.example", "shop.example (2)"},
         {"shop.example"},
         {"shop.example", "shop.example (2)", "shop.example (3)"},
         {"line 2: added 'shop.example' as 'shop.example (3)'"},
         {}},
        {"an export of a renamed entry imported again",
         {"shop.example", "shop.example (2)"},
         {"shop.example (2)"},
         {"shop.example", "shop.example (2)", "shop.example (3)"},
         {"line 2: added 'shop.example (2)' as 'shop.example (3)'"},
         {}},
        {"the whole export imported again",
         {"shop", "shop (2)", "shop (3)"},
         {"shop", "shop (2)", "shop (3)"},
         {"shop", "shop (2)", "shop (3)", "shop (4)", "shop (5)", "shop (6)"},
         {"line 2: added 'shop' as 'shop (4)'", "line 3: added 'shop (2)' as 'shop (5)'",
          "line 4: added 'shop (3)' as 'shop (6)'"},
         {}},
        {"two clashing rows in one file",
         {},
         {"Bank", "Bank", "Bank (2)"},
         {"Bank", "Bank (2)", "Bank (3)"},
         {"line 3: added 'Bank' as 'Bank (2)'", "line 4: added 'Bank (2)' as 'Bank (3)'"},
         {}},
        {"letter case: the base as the row writes it",
         {"Shop", "SHOP (2)"},
         {"shop (2)"},
         {"Shop", "SHOP (2)", "shop (3)"},
         {"line 2: added 'shop (2)' as 'shop (3)'"},
         {}},
        {"a gap is filled first, then counting goes on",
         {"a", "a (3)"},
         {"a", "a", "A"},
         {"a", "a (2)", "a (3)", "a (4)", "A (5)"},
         {"line 2: added 'a' as 'a (2)'", "line 3: added 'a' as 'a (4)'",
          "line 4: added 'A' as 'A (5)'"},
         {}},
        {"a number that is part of the name (its base not held)",
         {"Year (2024)"},
         {"Year (2024)"},
         {"Year (2024)", "Year (2024) (2)"},
         {"line 2: added 'Year (2024)' as 'Year (2024) (2)'"},
         {}},
        {"(1) and (02) are no numbers a rename gives",
         {"Flat", "Flat (1)", "Flat (02)"},
         {"Flat (1)", "Flat (02)"},
         {"Flat", "Flat (02)", "Flat (02) (2)", "Flat (1)", "Flat (1) (2)"},
         {"line 2: added 'Flat (1)' as 'Flat (1) (2)'",
          "line 3: added 'Flat (02)' as 'Flat (02) (2)'"},
         {}},
        {"no room for the number",
         {tooLong},
         {tooLong},
         {tooLong},
         {},
         {"line 2: '" + tooLong.substr(0, 60) +
          "...' exists already in the database, and the description with a number would be "
          "longer than 100 characters"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInfoDatabase database;
        for (const std::string& held : c.held) {
            ASSERT_EQ(database.AddEntry({held, "held", "", "", "", ""}), EntryChange::Stored);
        }
        std::string csv = "Title,Username\r\n";
        for (const std::string& title : c.titles) {
            csv += title + ",new\r\n";
        }
        ImportReport report;
        CsvError error;
        ASSERT_TRUE(ImportEntriesCsv(csv, DuplicatePolicy::Rename, database, report, error))
            << error.message;
        std::vector<std::string> after;
        database.ForEachDescription(
            [&after](std::string_view description) { after.emplace_back(description); });
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(report.notices, c.notices);
        EXPECT_EQ(report.refusals, c.refusals);
        EXPECT_EQ(report.renamed, static_cast<int>(c.notices.size()));
    }
}

} // namespace
