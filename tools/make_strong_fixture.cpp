// Writes a strong fixture file that the tests of both builds read: the
// entries below under the master password "strong fixture". By default in
// format 2, its key from Argon2id at the cost new keys get; with --pbkdf2 in
// format 1, PBKDF2 at the production minimum of 100,000 iterations (the
// format earlier versions wrote). Built in the native and in the Windows
// trees, so one copy comes from each build of the cryptography.
// Usage: make_strong_fixture [--pbkdf2] FILE
#include "database/info_database.h"
#include "database/strong_file.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool pbkdf2 = argc == 3 && std::strcmp(argv[1], "--pbkdf2") == 0;
    if (argc != 2 && !pbkdf2) {
        std::fprintf(stderr, "usage: make_strong_fixture [--pbkdf2] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::remove(path);
    const ScopedStrongIterationLimits minimum({kStrongIterationLimits.minimum,
                                               kStrongIterationLimits.minimum,
                                               kStrongIterationLimits.maximum});
    const ScopedNewStrongKdf kdf(pbkdf2 ? StrongKdf::Pbkdf2Sha256 : StrongKdf::Argon2id);
    CInfoDatabase db(path);
    // The file is gone: opening it only takes the master password.
    const bool added =
        db.Open("strong fixture") == OpenResult::Opened &&
        db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
            EntryChange::Stored &&
        db.AddEntry({"Mail", "bob", "  two blanks  ", "", "line one\r\nline two",
                     "\"C:\\Program Files\\Mail\\mail.exe\" -profile x"}) == EntryChange::Stored &&
        db.AddEntry({"\xc4rger", "\xe9t\xe9", "\xff\x80", "", "", ""}) == EntryChange::Stored;
    if (!added || !db.SaveInFormat(FileFormat::Strong)) {
        std::fprintf(stderr, "make_strong_fixture: could not write %s\n", path);
        return 1;
    }
    return 0;
}
