// Lower-casing of descriptions, the way Windows does it for the ANSI code page
// 1252: the same results on every build, so a description finds the same
// entry whichever build wrote the file. (Not named AnsiLower: windows.h
// defines that name as a macro.)
#pragma once

#include <string>
#include <string_view>

// The lower-case form of one byte of code page 1252: A-Z, 0xC0-0xDE except
// 0xD7 (the multiplication sign) move up by 0x20; 0x8A, 0x8C and 0x8E become
// 0x9A, 0x9C and 0x9E; 0x9F becomes 0xFF. Every other byte stays as it is.
unsigned char LowerAnsiByte(unsigned char c);

// `text` with every byte lower-cased by LowerAnsiByte; the length is kept.
std::string LowerAnsi(std::string_view text);
