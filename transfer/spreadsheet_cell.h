// Texts written to a CSV file so that a spreadsheet opening it shows them
// as texts: a cell that starts with "=", "+", "-", "@", a tab or a carriage
// return is taken by Excel and LibreOffice for a formula and run. Such a text
// is written with an apostrophe before it, which spreadsheets read as "this
// is text", and the import takes the apostrophe off again, so that an export
// read back by the import gives every text exactly as it was.
#pragma once

#include <string>
#include <string_view>

// True when `text`, written as it is, would start like a formula: with one
// of the characters above, or with apostrophes before such a start (so that
// a text that itself starts with the mark comes back whole).
bool StartsLikeFormula(std::string_view text);

// Appends the cell to write for `text` to `out`: the text itself, or the
// apostrophe and the text when it starts like a formula. Written in place, so
// that no copy of a secret text is left behind.
void AppendSpreadsheetCell(std::string_view text, std::string& out);

// The text a cell written by SpreadsheetCell stands for: the cell without
// its leading apostrophe when the rest starts like a formula, else the cell
// as it is.
std::string_view TextOfSpreadsheetCell(std::string_view cell);
