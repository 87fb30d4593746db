// UTF-8 as the outside world writes it: validation and decoding one
// character at a time, without intermediate copies (the texts may be
// passwords).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The offset of the first byte that does not start a well-formed UTF-8
// character (overlong forms, surrogates and values above U+10FFFF are not
// well-formed), or std::string_view::npos when all of `text` is well-formed.
std::size_t FindInvalidUtf8(std::string_view text);

// Decodes the character starting at `pos` into `codePoint` and moves `pos`
// past it. False, with `pos` unchanged, when no well-formed character starts
// there (or `pos` is at the end).
bool NextUtf8Character(std::string_view text, std::size_t& pos, char32_t& codePoint);

// Appends the UTF-8 form of `codePoint` (at most U+10FFFF, no surrogate).
void AppendUtf8(char32_t codePoint, std::string& out);
