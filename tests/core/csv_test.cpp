// The CSV reader and writer.
// 1. Well-formed texts read into the records and fields they hold: quoting,
//    doubled quotes, commas and line ends inside quotes, CR LF and LF, a
//    byte-order mark, a last line without its line end, empty lines and
//    empty fields; each record knows the line it starts on.
// 2. Malformed texts are refused with the line that shows the fault: an
//    unclosed quote (the line it opens on), text after a closing quote, a
//    quote inside an unquoted field, a record with another number of
//    fields, bytes that are not UTF-8; the table is then empty.
// 3. The writer quotes exactly the fields that need it, ends every record
//    with CR LF, and what it writes reads back as the same fields.
#include "transfer/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

Records FieldsOf(const CsvTable& table) {
    Records records;
    for (std::size_t r = 0; r < table.RecordCount(); ++r) {
        std::vector<std::string> fields;
        for (std::size_t f = 0; f < table.FieldCount(r); ++f) {
            fields.emplace_back(table.Field(r, f));
        }
        records.push_back(fields);
    }
    return records;
}

std::vector<std::size_t> LinesOf(const CsvTable& table) {
    std::vector<std::size_t> lines;
    for (std::size_t r = 0; r < table.RecordCount(); ++r) {
        lines.push_back(table.Line(r));
    }
    return lines;
}

// 1
TEST(CsvReader, ReadsWellFormedTexts) {
    struct Row {
        const char* name;
        std::string text;
        Records records;
        std::vector<std::size_t> lines;
    };
    const Row rows[] = {
        {"plain, CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"plain, LF, no last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"quoted with comma and doubled quote",
         "\"x,y\",\"say \"\"hi\"\"\"\n",
         {{"x,y", "say \"hi\""}},
         {1}},
        {"line ends inside quotes kept as written, lines counted",
         "h1,h2\n\"one\r\ntwo\",\"three\nfour\"\nnext,row\n",
         {{"h1", "h2"}, {"one\r\ntwo", "three\nfour"}, {"next", "row"}},
         {1, 2, 5}},
        {"byte-order mark skipped", "\xEF\xBB\xBFTitle\nx\n", {{"Title"}, {"x"}}, {1, 2}},
        {"empty fields and empty quoted fields", ",\"\",\n", {{"", "", ""}}, {1}},
        {"empty lines between records skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"8-bit UTF-8 characters",
         "caf\xC3\xA9,\xE2\x82\xAC\n",
         {{"caf\xC3\xA9", "\xE2\x82\xAC"}},
         {1}},
        {"a lone CR inside an unquoted field is text", "a\rb,c\n", {{"a\rb", "c"}}, {1}},
        {"empty text", "", {}, {}},
    };
    for (const Row& row : rows) {
        CsvTable table;
        CsvError error;
        ASSERT_TRUE(table.Parse(row.text, error)) << row.name << ": " << error.message;
        EXPECT_EQ(FieldsOf(table), row.records) << row.name;
        EXPECT_EQ(LinesOf(table), row.lines) << row.name;
    }
}

// 2
TEST(CsvReader, RefusesMalformedTextsWithTheirLine) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t line;
        const char* messagePart;
    };
    const Row rows[] = {
        {"unclosed quote: the line it opens on", "a,b\n\"x\ny\nz,w\n", 2, "never closed"},
        {"text after the closing quote", "a,b\n\"x\"y,z\n", 2, "after its closing quote"},
        {"quote inside an unquoted field", "a,b\nx\"y,z\n", 2, "quote inside"},
        {"too few fields", "a,b,c\n1,2,3\n4,5\n", 3, "has 2 fields, the first has 3"},
        {"too many fields after a multi-line field", "a,b\n\"1\n2\",3\n4,5,6\n", 4, "has 3 fields"},
        {"invalid UTF-8 byte", "a,b\nc,d\ne,\xFF\n", 3, "not valid UTF-8"},
        {"overlong UTF-8 form", "a\n\xC0\xAF\n", 2, "not valid UTF-8"},
        {"UTF-8 cut short at the end", "a\n\xE2\x82", 2, "not valid UTF-8"},
    };
    for (const Row& row : rows) {
        CsvTable table;
        CsvError error;
        EXPECT_FALSE(table.Parse(row.text, error)) << row.name;
        EXPECT_EQ(error.line, row.line) << row.name;
        EXPECT_NE(error.message.find(row.messagePart), std::string::npos)
            << row.name << ": " << error.message;
        EXPECT_EQ(table.RecordCount(), 0u) << row.name;
    }
}

// 3
TEST(CsvWriter, QuotesWhereNeededAndReadsBack) {
    struct Row {
        const char* name;
        std::vector<std::string> fields;
        std::string written;
    };
    const Row rows[] = {
        {"nothing to quote", {"abc", "", "x y"}, "abc,,x y\r\n"},
        {"comma", {"a,b"}, "\"a,b\"\r\n"},
        {"quotes doubled", {"say \"hi\"", "\""}, "\"say \"\"hi\"\"\",\"\"\"\"\r\n"},
        {"line ends", {"one\r\ntwo", "x\ny", "a\rb"}, "\"one\r\ntwo\",\"x\ny\",\"a\rb\"\r\n"},
        {"8-bit text unquoted", {"caf\xC3\xA9"}, "caf\xC3\xA9\r\n"},
    };
    for (const Row& row : rows) {
        std::string out;
        std::vector<std::string_view> views(row.fields.begin(), row.fields.end());
        AppendCsvRecord(views, out);
        EXPECT_EQ(out, row.written) << row.name;

        CsvTable table;
        CsvError error;
        ASSERT_TRUE(table.Parse(out, error)) << row.name << ": " << error.message;
        EXPECT_EQ(FieldsOf(table), Records{row.fields}) << row.name;
    }
}

} // namespace
