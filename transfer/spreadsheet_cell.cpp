#include "transfer/spreadsheet_cell.h"

namespace {

bool IsFormulaStart(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

} // namespace

bool StartsLikeFormula(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == '\'') {
        ++at;
    }
    return at < text.size() && IsFormulaStart(text[at]);
}

void AppendSpreadsheetCell(std::string_view text, std::string& out) {
    if (StartsLikeFormula(text)) {
        out += '\'';
    }
    out += text;
}

std::string_view TextOfSpreadsheetCell(std::string_view cell) {
    if (!cell.empty() && cell[0] == '\'' && StartsLikeFormula(cell.substr(1))) {
        return cell.substr(1);
    }
    return cell;
}
