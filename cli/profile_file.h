// Reading a settings file in the form of Windows' private profile files
// ("[Section]" lines, then "key=value" lines) exactly as the window reads
// its own with GetPrivateProfileInt, for the native build, where no system
// function does it.
#pragma once

#include <string>
#include <string_view>

// The integer that GetPrivateProfileInt gives for the text of a key's value
// (already stripped of the white space around it): surrounding quotes of
// one kind are dropped, at most the first 29 characters count, then the
// leading integer is read after any blanks: an optional sign, "0x" / "0o" /
// "0b" for another base, digits as long as they last (wrapping at 2^32).
// No digits give 0.
int ProfileValueToInt(std::string_view value);

// The integer of `key` in `section` of the profile text `content` (section
// and key names without regard to letter case, the first of each counting),
// or `defaultValue` when there is no such key or its value is empty.
int ProfileInt(std::string_view content, std::string_view section, std::string_view key,
               int defaultValue);

// The text that GetPrivateProfileString gives for `key` in `section` of
// `content` into a buffer of 256 characters: the value without the blanks
// around it and without quotes of one kind around the whole of it, at most
// its first 255 characters (of a quoted value cut short, those after the
// opening quote), or `defaultValue` when there is no such key.
std::string ProfileText(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view defaultValue);
