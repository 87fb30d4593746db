// How import takes a CSV file's bytes, and the summary the window shows.
// 1. A table of files: UTF-8 (with and without a byte-order mark) is taken
//    as it is; a code page file is converted and marked; bytes that are
//    neither (a C1 control from an undefined code page byte) and binary data
//    (a zero byte, control characters no text holds, UTF-16) stay as they
//    are for the parser to refuse, which it does as no CSV file for binary
//    data and by the line for a text with one bad byte.
// 2. The summary: counts in the singular and the plural, what went where
//    (the other URLs too), and each refused row as a sentence of its own
//    with its line.
#include "transfer/csv_file_text.h"
#include "transfer/import_summary.h"

#include "database/info_database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 1
TEST(CsvFileText, UnicodeOrTheCodePage) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
        bool readAsCodePage;
    };
    const Row rows[] = {
        {"UTF-8", "Title\r\nCaf\xC3\xA9\r\n", "Title\r\nCaf\xC3\xA9\r\n", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFTitle\r\n", "\xEF\xBB\xBFTitle\r\n", false},
        {"code page 1252", "Title\r\nCaf\xE9 cr\xE8me\r\n", "Title\r\nCaf\xC3\xA9 cr\xC3\xA8me\r\n",
         true},
        {"a byte the code page leaves undefined", "Title\r\nA\x81\r\n", "Title\r\nA\x81\r\n",
         false},
        {"empty", "", "", false},
        // Would convert, but are no text.
        {"binary: a zero byte", std::string("PK\x03\x04\xE9\0\0", 7),
         std::string("PK\x03\x04\xE9\0\0", 7), false},
        {"binary: control characters", "\x89PNG\r\n\x1A\n\x02\xE9", "\x89PNG\r\n\x1A\n\x02\xE9",
         false},
        {"UTF-16", std::string("\xFF\xFET\0i\0", 6), std::string("\xFF\xFET\0i\0", 6), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CsvFileText decoded;
        DecodeCsvFile(row.bytes, decoded);
        EXPECT_EQ(decoded.text, row.text);
        EXPECT_EQ(decoded.readAsCodePage, row.readAsCodePage);
        // The bytes themselves when nothing was converted: no copy made.
        if (!row.readAsCodePage) {
            EXPECT_EQ(decoded.text.data(), row.bytes.data());
        }
    }
}

TEST(CsvFileText, BinaryDataIsNoCsvFileAndABadByteIsNamedByItsLine) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t line; // 0: the whole file
        std::string message;
    };
    const std::string notCsv = "it is not a CSV file (it holds binary data, not text)";
    const Row rows[] = {
        {"a zero byte in UTF-8", std::string("Title\r\nA\0B\r\n", 11), 0, notCsv},
        {"a zip file", std::string("PK\x03\x04\x14\0\x08\0\x08\0\xE9\x81", 12), 0, notCsv},
        {"controls and bytes that are no UTF-8", "Title\r\n\x01\x02\x81\x9D\r\n", 0, notCsv},
        {"UTF-16", std::string("\xFF\xFET\0i\0t\0l\0e\0", 12), 0,
         "it is written in UTF-16, not in UTF-8; save it again as CSV in UTF-8"},
        {"UTF-16, big endian", std::string("\xFE\xFF\0T\0i", 6), 0,
         "it is written in UTF-16, not in UTF-8; save it again as CSV in UTF-8"},
        {"a text with one bad byte", "Title\r\nA\r\nB\x81\r\n", 3, "the text is not valid UTF-8"},
        {"a text with a bad byte and the old end-of-file mark", "Title\r\nB\x81\r\n\x1A", 2,
         "the text is not valid UTF-8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CsvFileText decoded;
        DecodeCsvFile(row.bytes, decoded);
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        EXPECT_FALSE(
            ImportEntriesCsv(decoded.text, DuplicatePolicy::Skip, database, report, error));
        EXPECT_EQ(error.line, row.line);
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(CsvErrorText(error),
                  row.line == 0 ? row.message
                                : "line " + std::to_string(row.line) + ": " + row.message);
        EXPECT_EQ(database.EntryCount(), 0u);
    }
    // A control character in a UTF-8 text is text all the same.
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    EXPECT_TRUE(ImportEntriesCsv("Title,Notes\r\nBank,a\x01b\r\n", DuplicatePolicy::Skip, database,
                                 report, error))
        << error.message;
    EXPECT_EQ(report.added, 1);
}

// 2
TEST(ImportSummary, CountsWhatWentWhereAndTheRefusedRows) {
    ImportReport one;
    one.layout = "a browser export (name, url, username, password, note)";
    one.added = 1;
    one.skipped = 1;
    one.notices = {"line 3: skipped 'Bank', an entry of that description exists already"};
    EXPECT_EQ(ImportSummaryText(one),
              "1 new entry imported, 0 replaced, 1 duplicate skipped.\r\n"
              "The file was read as a browser export (name, url, username, password, note).\r\n"
              "Line 3: skipped 'Bank', an entry of that description exists already.\r\n");

    ImportReport many;
    many.layout = "a vault export";
    many.added = 2;
    many.renamed = 1;
    many.replaced = 2;
    many.intoComments = {"login_totp", "fields"};
    many.otherUrlRows = 2;
    many.leftOut = {"reprompt"};
    many.emptyRows = 2;
    many.refusals = {"line 4: no title", "line 9: the password is longer than 255 characters."};
    EXPECT_EQ(ImportSummaryText(many),
              "3 new entries imported, 2 replaced, 0 duplicates skipped, 2 refused rows left "
              "out.\r\n"
              "The file was read as a vault export.\r\n"
              "Columns without a field of their own went into the comments, each value under "
              "its column's name: login_totp, fields.\r\n"
              "The other URLs of 2 rows went into the comments, under \"Other URLs\" (the URL "
              "field holds the first).\r\n"
              "The exporting program's bookkeeping columns were left out: reprompt.\r\n"
              "Skipped 2 empty rows.\r\n"
              "\r\n"
              "Rows left out:\r\n"
              "Line 4: no title.\r\n"
              "Line 9: the password is longer than 255 characters.\r\n");
}

} // namespace
