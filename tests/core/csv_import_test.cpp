// Import of many rows in random order whose titles repeat in other letter
// cases inside the file and match entries held before it (some sorted in by
// a walk, some still waiting), under each way of treating a duplicate
// (table): the entries, their order and texts, and the report are those of
// adding the rows one by one through the database's own calls.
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
                                      where + " (see --on-duplicate)");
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
            std::string renamed;
            for (int number = 2; renamed.empty(); ++number) {
                const std::string candidate = description + " (" + std::to_string(number) + ")";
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
    const std::vector<std::string> heldBefore = {"entry 1",   "ENTRY 500", "Mail", "mail (2)",
                                                 "entry 999", "entry 77",  "Bank", "Other"};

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

} // namespace
