// What an import did, told in lines for the window's Import Summary and for
// keyfolio-cli's import.
#pragma once

#include "transfer/csv_entries.h"

#include <string>
#include <vector>

// "1 entry", "2 entries": `count` with the word for one or for many.
std::string CountedText(std::size_t count, const char* one, const char* many);

// What was done with the file's columns and rows beyond the entries, a
// sentence each: the columns that went into the comments, the other URLs
// of rows that list several (under "Other URLs" in the comments), the
// columns left out (the first kShownColumns of each, then how many more:
// keeper/bounded_list.h), the empty rows skipped. None when there was
// nothing of the kind.
std::vector<std::string> ImportHandlingLines(const ImportReport& report);

// What was done to rows whose description was held already, and the
// refused rows, "line N: ..." each: the first kShownRows of each
// (keeper/bounded_list.h), then a line telling how many more there are.
std::vector<std::string> ImportNoticeLines(const ImportReport& report);
std::vector<std::string> ImportRefusalLines(const ImportReport& report);

// The summary of `report` in UTF-8, lines ended by CR LF: first the counts
// ("3 new entries imported, 1 replaced, 2 duplicates skipped, 1 refused
// row left out."), then how the file was read, the columns (and other URLs)
// that went into the comments and those left out, the empty rows skipped,
// what was done to rows whose description was held already, and each
// refused row with its line and why.
std::string ImportSummaryText(const ImportReport& report);
