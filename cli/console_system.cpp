#include "cli/console.h"

#include "cli/console_io.h"
#include "transfer/secret.h"
#include "cli/terminal.h"

void SystemConsole::Out(std::string_view text) {
    WriteStandardStream(text, false);
}

void SystemConsole::Err(std::string_view text) {
    WriteStandardStream(text, true);
}

bool SystemConsole::ErrorIsTerminal() const {
    return StandardErrorIsTerminal();
}

Console::ReadResult SystemConsole::ReadInputLine(std::string& line) {
    WipeText(line);
    bool readAny = false;
    for (;;) {
        char byte = 0;
        switch (ReadStandardInputByte(byte)) {
        case InputByte::Ok:
            // Leaves only the switch; the byte is handled below it.
            break;
        case InputByte::Ended:
            if (!readAny) {
                return ReadResult::Ended;
            }
            // A last line "abc\r" is returned as "abc", like one that ends in CR LF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return ReadResult::Ok;
        case InputByte::Failed:
            // No half-read line is handed to the caller.
            WipeText(line);
            return ReadResult::Failed;
        }
        readAny = true;
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return ReadResult::Ok;
        }
        AppendWiping(line, std::string_view(&byte, 1));
    }
}

Console::ReadResult SystemConsole::AskTerminal(std::string_view prompt, bool secret,
                                               std::string& line) {
    return AskOnTerminal(prompt, secret, line);
}
