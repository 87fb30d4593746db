// Writes the database the command-line smoke test runs the tool on, through
// the core: master password "smoke"; "Bank" (alice, s3cret, hint "pet") and
// "Caf\xE9" (an 8-bit description in the ANSI code page).
// Usage: make_database PATH
#include "database/info_database.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    CInfoDatabase database(argv[1]);
    // The smoke test's folder is new: opening the file only takes the
    // master password.
    if (database.Open("smoke") != OpenResult::Opened) {
        return 1;
    }
    database.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"});
    database.AddEntry({"Caf\xE9", "", "latte", "", "", ""});
    return database.Save() ? 0 : 1;
}
