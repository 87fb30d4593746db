// Lists told in a message or a summary, kept short whatever they hold: the
// first few items, then "and N more"; and a long text cut where it is
// quoted. Both programs say every list of columns, rows and files this way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How many items a list shows before "and N more".
constexpr std::size_t kShownColumns = 10;
constexpr std::size_t kShownRows = 20;
constexpr std::size_t kShownFiles = 20;
// How many bytes of a text are quoted before it is cut.
constexpr std::size_t kQuotedBytes = 60;

// `count` with its thousands grouped by commas: "99,990".
std::string GroupedCount(std::size_t count);

// `text` when it has at most `limit` bytes; otherwise its first bytes up to
// `limit` (never half of a UTF-8 character) and "...".
std::string ShortenedText(std::string_view text, std::size_t limit = kQuotedBytes);

// The items separated by ", ", each shortened; beyond the first `shown`,
// ", and N more" in their place: "Notes, Folder, ..., Extra 8, and 99,990
// more". Empty for no items.
std::string BoundedList(const std::vector<std::string>& items, std::size_t shown);

// The first `shown` of `lines`, as they are; when there are more, how many
// more there are: "... and 1,980 more `what`." as one line more.
std::vector<std::string> BoundedLines(const std::vector<std::string>& lines, std::size_t shown,
                                      std::string_view what);
