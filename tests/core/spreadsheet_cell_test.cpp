// Cells that a spreadsheet would run as formulas.
// 1. A table of texts: each formula start gets the apostrophe, other texts
//    (an apostrophe alone, one before a plain text, a formula character
//    inside the text, the empty text) are written as they are.
// 2. Every text of the table, and every text of one or two characters made
//    of the characters that matter, comes back exactly from its cell.
#include "transfer/spreadsheet_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(std::string_view text) {
    std::string cell;
    AppendSpreadsheetCell(text, cell);
    return cell;
}

// 1
TEST(SpreadsheetCell, FormulaStartsGetTheMark) {
    struct Row {
        std::string text, cell;
    };
    const Row rows[] = {
        {"=1+1", "'=1+1"},
        {"+44 20 7946 0000", "'+44 20 7946 0000"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tindented", "'\tindented"},
        {"\rreturn", "'\rreturn"},
        {"'=already marked", "''=already marked"},
        {"''-twice", "'''-twice"},
        {"'", "'"},
        {"'plain", "'plain"},
        {"a=b", "a=b"},
        {" =spaced", " =spaced"},
        {"", ""},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Cell(row.text), row.cell);
        EXPECT_EQ(TextOfSpreadsheetCell(row.cell), row.text);
    }
}

// 2
TEST(SpreadsheetCell, EveryShortTextComesBack) {
    const std::string alphabet = "'=+-@\t\rax";
    std::vector<std::string> texts = {""};
    for (char a : alphabet) {
        texts.push_back(std::string(1, a));
        for (char b : alphabet) {
            texts.push_back(std::string{a, b});
            for (char c : alphabet) {
                texts.push_back(std::string{a, b, c});
            }
        }
    }
    for (const std::string& text : texts) {
        const std::string cell = Cell(text);
        EXPECT_FALSE(StartsLikeFormula(cell) && cell[0] != '\'') << "'" << text << "'";
        EXPECT_EQ(TextOfSpreadsheetCell(cell), text) << "'" << text << "'";
    }
}

} // namespace
