// Writes the strong fixture file that the tests of both builds read: the
// entries below under the master password "strong fixture", strongly
// protected at the production minimum of 100,000 iterations. Built in the
// native and in the Windows trees, so one copy comes from each
// implementation of the cryptography (OpenSSL and CNG).
// Usage: make_strong_fixture FILE
#include "database/info_database.h"
#include "database/strong_file.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_strong_fixture FILE\n");
        return 2;
    }
    std::remove(argv[1]);
    const ScopedStrongIterationLimits minimum({kStrongIterationLimits.minimum,
                                               kStrongIterationLimits.minimum,
                                               kStrongIterationLimits.maximum});
    CInfoDatabase db(argv[1]);
    // The file is gone: opening it only takes the master password.
    const bool added =
        db.Open("strong fixture") == OpenResult::Opened &&
        db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
            EntryChange::Stored &&
        db.AddEntry({"Mail", "bob", "  two blanks  ", "", "line one\r\nline two",
                     "\"C:\\Program Files\\Mail\\mail.exe\" -profile x"}) == EntryChange::Stored &&
        db.AddEntry({"\xc4rger", "\xe9t\xe9", "\xff\x80", "", "", ""}) == EntryChange::Stored;
    if (!added || !db.SaveInFormat(FileFormat::Strong)) {
        std::fprintf(stderr, "make_strong_fixture: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
