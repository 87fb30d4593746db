// Imports of files that are wide or long, as the summary and the messages
// tell them, and an import's progress callback.
// 1. A header of 100,000 columns that matches no layout is refused with a
//    message of bounded length.
// 2. A table of wide headers (this program's layout and 99,994 more columns,
//    with and without values; 50,000 Title columns and 50,000 others; a
//    1 MB cell): the summary names the first columns and how many more, and
//    stays short.
// 3. Thousands of refused rows and of duplicates: the summary lists the
//    first rows of each, then how many more.
// 4. The progress callback: told of the reading, then of the rows, in
//    order; false stops the import in either stage (error.stopped), with
//    nothing more added.
#include "transfer/csv_entries.h"
#include "transfer/import_summary.h"

#include "database/info_database.h"
#include "keeper/bounded_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kSummaryBound = 6000;

std::string Joined(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : ",") + fields[i];
    }
    return line + "\r\n";
}

std::vector<std::string> OwnHeaderAnd(std::size_t extras) {
    std::vector<std::string> header = {"Group", "Title", "Username", "Password", "URL", "Notes"};
    for (std::size_t i = 1; i <= extras; ++i) {
        header.push_back("Extra " + std::to_string(i));
    }
    return header;
}

// 1
TEST(CsvWideImport, AWideHeaderOfNoLayoutIsRefusedBriefly) {
    std::vector<std::string> header;
    for (int i = 0; i < 100000; ++i) {
        header.push_back("Column " + std::to_string(i));
    }
    const std::string csv = Joined(header) + Joined(std::vector<std::string>(100000, "x"));
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    EXPECT_FALSE(ImportEntriesCsv(csv, DuplicatePolicy::Skip, database, report, error));
    EXPECT_FALSE(error.stopped);
    EXPECT_EQ(error.line, 1u);
    EXPECT_LT(error.message.size(), 1000u) << error.message.substr(0, 200);
    EXPECT_NE(error.message.find("Title"), std::string::npos);
    EXPECT_EQ(database.EntryCount(), 0u);
}

// 2
TEST(CsvWideImport, WideHeadersAreSummarisedBriefly) {
    std::vector<std::string> titles(50000, "Title");
    for (int i = 0; i < 50000; ++i) {
        titles.push_back("More " + std::to_string(i));
    }
    std::vector<std::string> titleValues(100000, "");
    titleValues[0] = "Bank";
    std::vector<std::string> emptyExtras(100000, "");
    emptyExtras[1] = "Bank";
    std::vector<std::string> withValues(100000, "v");
    withValues[0] = "";
    withValues[1] = "Bank";
    std::vector<std::string> bigCell(6, "");
    bigCell[1] = std::string(1 << 20, 'D');
    const struct {
        const char* name;
        std::string csv;
        std::size_t added, refused;
        std::string columns; // in the summary
    } rows[] = {
        {"this program's layout and 99,994 empty columns",
         Joined(OwnHeaderAnd(99994)) + Joined(emptyExtras), 1, 0,
         "Extra 1, Extra 2, Extra 3, Extra 4, Extra 5, Extra 6, Extra 7, Extra 8, Extra 9, "
         "Extra 10, and 99,984 more."},
        {"this program's layout and 99,994 columns with values",
         Joined(OwnHeaderAnd(99994)) + Joined(withValues), 0, 1, "Extra 10, and 99,984 more."},
        {"50,000 Title columns and 50,000 others", Joined(titles) + Joined(titleValues), 1, 0,
         "Title, Title, Title, Title, Title, Title, Title, Title, Title, Title, and 99,989 more."},
        {"a 1 MB cell", Joined(OwnHeaderAnd(0)) + Joined(bigCell), 0, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        ASSERT_TRUE(ImportEntriesCsv(row.csv, DuplicatePolicy::Skip, database, report, error))
            << error.message;
        EXPECT_EQ(static_cast<std::size_t>(report.added), row.added);
        EXPECT_EQ(report.refusals.size(), row.refused);
        const std::string summary = ImportSummaryText(report);
        EXPECT_LT(summary.size(), kSummaryBound) << summary.substr(0, 400);
        EXPECT_NE(summary.find(row.columns), std::string::npos) << summary;
        for (const std::string& line : ImportHandlingLines(report)) {
            EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
        }
    }
}

// 3
TEST(CsvWideImport, ManyRefusedRowsAndDuplicatesAreListedBriefly) {
    std::string csv = Joined({"Title", "Username", "Password"});
    for (int i = 0; i < 5000; ++i) {
        csv += Joined({"", "user", "pw"});                           // refused: no title
        csv += Joined({"Bank " + std::to_string(i % 10), "u", "p"}); // duplicates after 10
    }
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    ASSERT_TRUE(ImportEntriesCsv(csv, DuplicatePolicy::Skip, database, report, error));
    EXPECT_EQ(report.refusals.size(), 5000u);
    EXPECT_EQ(report.skipped, 4990);

    const std::vector<std::string> refused = ImportRefusalLines(report);
    ASSERT_EQ(refused.size(), kShownRows + 1);
    EXPECT_EQ(refused.front(), "line 2: the row has no title");
    EXPECT_EQ(refused.back(), "... and 4,980 more refused rows.");
    const std::vector<std::string> notices = ImportNoticeLines(report);
    ASSERT_EQ(notices.size(), kShownRows + 1);
    EXPECT_EQ(notices.back(), "... and 4,970 more rows whose description was held already.");

    const std::string summary = ImportSummaryText(report);
    EXPECT_LT(summary.size(), kSummaryBound);
    EXPECT_NE(summary.find("Line 2: the row has no title.\r\n"), std::string::npos);
    EXPECT_NE(summary.find("... and 4,980 more refused rows.\r\n"), std::string::npos);
}

// 4
struct ProgressCall {
    ImportStage stage;
    std::size_t done, total;
};

std::string ManyRows(std::size_t rows) {
    std::string csv = "Title,Username,Password\r\n";
    for (std::size_t i = 0; i < rows; ++i) {
        csv += "Entry " + std::to_string(i) + ",user,pw\r\n";
    }
    return csv;
}

TEST(CsvWideImport, ProgressIsToldInOrderAndStopsTheImport) {
    const std::size_t rowCount = 20000;
    const std::string csv = ManyRows(rowCount);
    const struct {
        const char* name;
        std::size_t stopAtCall; // 0: never
        bool stopsWhileReading;
    } rows[] = {
        {"never stopped", 0, false},
        {"stopped at the first call", 1, true},
        {"stopped while the rows go in", 5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<ProgressCall> calls;
        const ImportProgressCallback progress = [&](ImportStage stage, std::size_t done,
                                                    std::size_t total) {
            calls.push_back({stage, done, total});
            return calls.size() != row.stopAtCall;
        };
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        const bool imported =
            ImportEntriesCsv(csv, DuplicatePolicy::Skip, database, report, error, progress);
        ASSERT_FALSE(calls.empty());
        if (row.stopAtCall == 0) {
            ASSERT_TRUE(imported);
            EXPECT_EQ(database.EntryCount(), rowCount);
            // The reading first, by bytes of the text, then the rows.
            EXPECT_EQ(calls.front().stage, ImportStage::Reading);
            EXPECT_EQ(calls.front().total, csv.size());
            EXPECT_EQ(calls.back().stage, ImportStage::Importing);
            EXPECT_EQ(calls.back().total, rowCount);
            for (std::size_t i = 1; i < calls.size(); ++i) {
                if (calls[i].stage == calls[i - 1].stage) {
                    EXPECT_GT(calls[i].done, calls[i - 1].done);
                } else {
                    EXPECT_EQ(calls[i].stage, ImportStage::Importing);
                }
                EXPECT_LE(calls[i].done, calls[i].total);
            }
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_TRUE(error.stopped);
        EXPECT_EQ(calls.size(), row.stopAtCall) << "no call after the stop";
        EXPECT_EQ(calls.back().stage,
                  row.stopsWhileReading ? ImportStage::Reading : ImportStage::Importing);
        if (row.stopsWhileReading) {
            EXPECT_EQ(database.EntryCount(), 0u);
        } else {
            // What went in before the stop is what the rows told so far.
            EXPECT_EQ(database.EntryCount(), calls.back().done);
        }
    }
}

} // namespace
