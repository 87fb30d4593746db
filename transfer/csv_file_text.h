// The text of a CSV file as import reads it: UTF-8, as exports are written
// today, or an older export written in the database's code page.
#pragma once

#include "transfer/secret.h"

#include <string_view>

struct CsvFileText {
    // The UTF-8 text: the file's own bytes, or `converted`.
    std::string_view text;
    // True when the file was not UTF-8 and was read as the code page.
    bool readAsCodePage = false;
    // The code page text made UTF-8, wiped when it dies (it may hold every
    // password of a database).
    SecretString converted;
};

// Makes `out` the UTF-8 text of the file bytes `bytes`, which must outlive
// it: the bytes themselves when they are UTF-8; otherwise their conversion
// from the code page when they are a text of it that holds no control
// character of the range the code page leaves undefined (readAsCodePage set);
// otherwise (binary data, see IsBinaryData, or a text with a byte that is
// neither) the bytes as they are, which the CSV parser then refuses: as no
// CSV file, or naming the line of the first byte that is not UTF-8.
void DecodeCsvFile(std::string_view bytes, CsvFileText& out);

// True when the UTF-8 `text` holds a C1 control (U+0080 to U+009F): what the
// bytes a code page leaves undefined turn into, never a character of a text.
bool HoldsC1Controls(std::string_view text);
