#include "cli/console_io.h"

#include <cerrno>
#include <unistd.h>

void WriteStandardStream(std::string_view text, bool toError) {
    const int fd = toError ? STDERR_FILENO : STDOUT_FILENO;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        // write may take only part of the text; the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

InputByte ReadStandardInputByte(char& byte) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 1) {
            return InputByte::Ok;
        }
        // Zero bytes from read means the end of input.
        if (got == 0) {
            return InputByte::Ended;
        }
        if (errno != EINTR) {
            return InputByte::Failed;
        }
    }
}
