#include "ansi_lower.h"

std::string LowerAnsi(std::string_view text) {
    return LowerCp1252(text);
}
