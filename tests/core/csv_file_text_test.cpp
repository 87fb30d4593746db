// How import takes a CSV file's bytes, and the summary the window shows.
// 1. A table of files: UTF-8 (with and without a byte-order mark) is taken
//    as it is; a code page file is converted and marked; bytes that are
//    neither (a C1 control from an undefined code page byte) stay as they
//    are for the parser to refuse.
// 2. The summary: counts in the singular and the plural, what went where,
//    and each refused row as a sentence of its own with its line.
#include "transfer/csv_file_text.h"
#include "transfer/import_summary.h"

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
    many.leftOut = {"reprompt"};
    many.emptyRows = 2;
    many.refusals = {"line 4: no title", "line 9: the password is longer than 255 characters."};
    EXPECT_EQ(ImportSummaryText(many),
              "3 new entries imported, 2 replaced, 0 duplicates skipped, 2 refused rows left "
              "out.\r\n"
              "The file was read as a vault export.\r\n"
              "Columns without a field of their own went into the comments, each value under "
              "its column's name: login_totp, fields.\r\n"
              "The exporting program's bookkeeping columns were left out: reprompt.\r\n"
              "Skipped 2 empty rows.\r\n"
              "\r\n"
              "Rows left out:\r\n"
              "Line 4: no title.\r\n"
              "Line 9: the password is longer than 255 characters.\r\n");
}

} // namespace
