#include "cli/command.h"

#include "code_page.h"
#include "cli/system_text.h"

void CommandRun::Error(std::string_view message) {
    std::string line = "keyfolio-cli: ";
    line += message;
    line += OutputLineEnd();
    Io().Err(line);
}

void CommandRun::Print(std::string_view line) {
    std::string text(line);
    text += OutputLineEnd();
    Io().Out(text);
}

bool CommandRun::ToCodePage(std::string_view utf8, std::string_view what, std::string& text,
                            bool whatIsPlural) {
    // A code page never needs more bytes than UTF-8: the text (perhaps a
    // password) is never moved while it grows.
    text.reserve(text.size() + utf8.size());
    switch (Utf8ToCodePage(utf8, text)) {
    case CodePageConversion::Ok:
        return true;
    case CodePageConversion::InvalidUtf8:
        Error(std::string(what) + (whatIsPlural ? " are" : " is") + " not valid UTF-8");
        return false;
    case CodePageConversion::NotInCodePage:
        Error(std::string(what) + (whatIsPlural ? " hold" : " holds") + " a character that " +
              CodePageName() + " cannot hold");
        return false;
    }
    return false;
}

std::string CommandRun::ToUtf8(std::string_view text) {
    std::string utf8;
    // Room for the longest form, so that the text is never moved.
    utf8.reserve(text.size() * 3);
    if (!CodePageToUtf8(text, utf8)) {
        utf8.assign(text);
    }
    return utf8;
}
