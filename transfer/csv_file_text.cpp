#include "transfer/csv_file_text.h"

#include "transfer/csv.h"

#include "code_page.h"
#include "utf8.h"

bool HoldsC1Controls(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) {
            return true;
        }
    }
    return false;
}

void DecodeCsvFile(std::string_view bytes, CsvFileText& out) {
    out.text = bytes;
    out.readAsCodePage = false;
    WipeText(out.converted.Text());
    if (FindInvalidUtf8(bytes) == std::string_view::npos || IsBinaryData(bytes)) {
        return;
    }
    std::string& converted = out.converted.Text();
    // Reserved once, so that the text never moves and leaves a copy behind.
    converted.reserve(bytes.size() * 3);
    if (CodePageToUtf8(bytes, converted) && !HoldsC1Controls(converted)) {
        out.text = converted;
        out.readAsCodePage = true;
        return;
    }
    WipeText(converted);
}
