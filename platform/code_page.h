// Conversion between the database's code page and UTF-8, the encoding of the
// outside world (command-line arguments, the terminal, standard input and
// output, CSV files). The database holds its texts in one byte per character
// of a code page: 1252 on the native build, the active ANSI code page on
// Windows (the one the window stores its texts in).
#pragma once

#include <string>
#include <string_view>

// The database's code page, named for messages ("code page 1252").
std::string CodePageName();

// Appends the UTF-8 form of the code page text `text` to `utf8`. False when
// `text` is not a valid text of the code page (only possible for code pages
// of more than one byte per character); `utf8` is then unspecified.
bool CodePageToUtf8(std::string_view text, std::string& utf8);

enum class CodePageConversion {
    Ok,
    InvalidUtf8,   // `utf8` is not well-formed UTF-8
    NotInCodePage, // a character has no form in the code page
};

// Appends the code page form of the UTF-8 text `utf8` to `text`. Characters
// are never replaced by look-alikes: a character the code page cannot hold
// fails the conversion. On failure `text` is unspecified.
CodePageConversion Utf8ToCodePage(std::string_view utf8, std::string& text);
