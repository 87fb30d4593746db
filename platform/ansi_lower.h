// Lower-casing of descriptions, which the database compares without regard
// to letter case. (Not named AnsiLower: windows.h defines that name as a
// macro.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The lower-case form of one byte of code page 1252: A-Z, 0xC0-0xDE except
// 0xD7 (the multiplication sign) move up by 0x20; 0x8A, 0x8C and 0x8E become
// 0x9A, 0x9C and 0x9E; 0x9F becomes 0xFF. Every other byte stays as it is.
unsigned char LowerCp1252Byte(unsigned char c);

// `text` with every byte lower-cased by LowerCp1252Byte; the length is kept.
std::string LowerCp1252(std::string_view text);

// `text` lower-cased by the active ANSI code page: on Windows by the system's
// own lower-casing (CharLowerBuff) of that code page; on other systems,
// which have no ANSI code page, by code page 1252 (LowerCp1252). The length
// is kept.
std::string LowerAnsi(std::string_view text);

// The same lower-casing done in place on the `length` bytes at `text`.
void LowerAnsiInPlace(char* text, std::size_t length);

// The lower-case form of every byte by the active ANSI code page, when that
// code page lower-cases byte by byte (every single-byte code page): then
// LowerAnsiInPlace turns each byte into its entry here, and only the zero
// byte maps to zero. Null for a code page of double-byte characters. Made
// once.
const unsigned char* AnsiLowerTable();
