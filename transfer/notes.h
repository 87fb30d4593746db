// The one "Notes" column that other password keepers have for an entry's
// comments and its hint: the comments, then the hint on a last line of its
// own, "Hint: ...". Composing and splitting are exact inverses for every
// hint without a line break.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kHintLinePrefix = "Hint: ";

// The notes for `comments` and `hint` (in any one encoding): the comments
// (their line ends written as CR LF);
// when there is a hint, a line "Hint: <hint>" after them (separated by CR LF
// when there are comments). When there is no hint but the comments' last
// line itself starts with "Hint: ", an empty "Hint: " line follows, so that
// the comments come back whole.
std::string ComposeNotes(std::string_view comments, std::string_view hint);

// Splits `notes` (line ends written in any way; they become CR LF): a last
// line that starts with "Hint: " gives the hint (the rest of that line) and
// the text before its line break gives the comments; otherwise everything
// is comments and the hint is empty. What `comments` and `hint` held is
// cleared before either grows, so none of it is left in memory given back.
void SplitNotes(std::string_view notes, std::string& comments, std::string& hint);
