// The entry commands run as the real tool on a database the core wrote
// (master password "master"), with the master password and the entry's
// password as lines of standard input. Each row starts from the same file
// and checks the exit code, standard output, standard error and the file
// read back through the core.
// 1. list: the descriptions sorted as the window's list sorts them (case
//    ignored, 8-bit characters after ASCII), --long with user and URL (a
//    tab, backslash or line break in a text written escaped).
// 2. show: six fields with the password masked, --show-password,
//    --field for scripts (the password only when asked), lookup without
//    regard to case, unknown entry and unknown field.
// 3. add: all fields stored, trailing white space of the description
//    dropped, 8-bit characters converted to the code page, duplicate
//    descriptions (case ignored) refused, the password line missing.
// 4. Limits of the window: every field one character past its limit is
//    refused with a message naming the field, the file untouched; at the
//    limit it is stored.
// 5. edit: changing a URL keeps the password and asks for none,
//    --set-password, renames (to another case only; onto another entry:
//    refused), nothing to change.
// 6. rm: --yes deletes; without a terminal to ask on nothing is deleted.
// 7. The master password: wrong, 255 bytes of the code page taken (also
//    when its UTF-8 is longer, and with trailing white space past them),
//    256 refused with a message that names the limit, trailing white space
//    dropped, a character the code page cannot hold, no terminal and no
//    --password-stdin.
// 8. passwd: the file opens under the new password only (64 characters,
//    255 bytes of the code page), with no warning on a strong file; a
//    refused new password (256 bytes) changes nothing.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace cli_test;

// Fields run in the order description, user, password, hint, comments, URL. The texts are in code
// page 1252, as the file stores them, while arguments and output are UTF-8: \xC9 here is \xC3\x89
// in the list output. The literal for that entry is split because 'c' is a hex digit and would
// otherwise be read as part of the escape. Changing an entry here affects the expected texts of
// the rows below.
const std::vector<Entry> kBase = {
    {"Bank", "alice", "s3cret", "pet", "line one\r\nline two", "http://bank.example"},
    {"apple", "", "", "", "", ""},
    {"mail", "bob", "  two blanks  ", "", "", "mail.exe"},
    {"Zeta", "z", "zz", "", "", ""},
    {"\xC9"
     "cole",
     "\xE9l\xE8ve", "p", "", "", ""}, // "École", user "élève"
};

// The last two members have defaults, so a row that expects a refusal or only reads can end at
// errPart.
struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
    // Without a value the output is not compared at all, whereas "" demands that nothing was
    // printed.
    std::optional<std::string> out; // exact, when given
    std::string errPart;            // contained in standard error ("" : empty error)
    // Null and a function that does nothing are different checks. Null demands the same bytes in
    // the file; a function that does nothing demands the same entries but lets the bytes differ,
    // which a change of master password needs.
    std::function<void(std::vector<Entry>&)> change = nullptr; // on kBase; null: unchanged
    // Only read when change is set, since the comparison of bytes needs no password.
    std::string masterAfter = "master";
};

// Puts the expected entries in the order the comparison with ReadDatabase relies on, so a row may
// append its entry at the end. This is plain byte order, not the order of the list command: kBase
// becomes Bank, Zeta, apple, mail and then the 8-bit one, because std::string compares its
// characters as unsigned.
std::vector<Entry> Sorted(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.description < b.description; });
    return entries;
}

// Matches the exact spelling, unlike the tool's own lookup, so rows must pass the description as
// kBase has it. The result points into the vector and is valid only until entries are added or
// removed. The rows use it without a check for null, so the description has to exist.
Entry* Find(std::vector<Entry>& entries, const std::string& description) {
    for (Entry& entry : entries) {
        if (entry.description == description) {
            return &entry;
        }
    }
    return nullptr;
}

// Builds a new database for each row, runs the tool once and compares the outcome. The checks are
// EXPECT, not ASSERT, so one failing row still reports all its differences and the later rows
// still run.
void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.Path("keyfolio.dat");
        MakeDatabase(db, "master", kBase);
        // Taken before the tool starts, as the reference for rows that must leave the file alone.
        const std::string before = ReadFile(db);

        CliRun run;
        // The file option comes first and the row's own arguments follow, so rows never name the
        // database themselves.
        run.arguments = {"--file", db};
        run.arguments.insert(run.arguments.end(), row.arguments.begin(), row.arguments.end());
        run.input = row.input;
        // Points the tool at a settings folder inside the temporary one, so the settings of
        // whoever runs the tests cannot influence the result.
        run.environment = {"XDG_CONFIG_HOME=" + folder.Path("config")};
        const CliResult result = RunCli(run);

        EXPECT_EQ(result.exitCode, row.exitCode) << "stderr: " << result.err;
        if (row.out) {
            EXPECT_EQ(result.out, *row.out);
        }
        // An empty errPart is a strict check: a successful command must write nothing to standard
        // error, not even a warning.
        if (row.errPart.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            // Only a part is searched for, so the wording around it may change without breaking
            // the row.
            EXPECT_NE(result.err.find(row.errPart), std::string::npos) << "stderr: " << result.err;
        }
        // Compares bytes rather than entries, so a refused command that wrote the file again with
        // other bytes fails even if the entries still read the same.
        if (!row.change) {
            EXPECT_EQ(ReadFile(db), before) << "the file changed";
            continue;
        }
        // A copy, because kBase is shared by all rows and the change edits its argument in place.
        std::vector<Entry> expected = kBase;
        row.change(expected);
        // Reading with masterAfter also shows that the file opens under that password.
        EXPECT_EQ(ReadDatabase(db, row.masterAfter), Sorted(expected));
    }
}

std::string Repeat(char c, std::size_t count) {
    return std::string(count, c);
}

// A master password of `bytes` bytes of code page 1252 whose last 55 are
// "\xE9" (two bytes each in UTF-8): as typed (UTF-8), and as the file holds it.
std::string WithAccents(std::size_t bytes) {
    std::string utf8 = Repeat('m', bytes - 55);
    for (int i = 0; i < 55; ++i) {
        utf8 += "\xC3\xA9";
    }
    return utf8;
}
std::string WithAccentsInCodePage(std::size_t bytes) {
    return Repeat('m', bytes - 55) + Repeat('\xE9', 55);
}

// 1, 2
TEST(CliEntries, ListAndShow) {
    // No row here sets a change, so each also checks that reading leaves the file byte for byte as
    // it was. Empty columns keep their tabs in --long, which gives "apple\t\t". The stored \r\n in
    // comments comes out as \n, and show indents the second line by 13 blanks to stand under the
    // first.
    RunRows({
        {"list sorts without regard to case, 8-bit after ASCII",
         {"--password-stdin", "list"},
         "master\n",
         0,
         "apple\nBank\nmail\nZeta\n\xC3\x89"
         "cole\n",
         ""},
        {"list --long: user and URL in tab-separated columns",
         {"--password-stdin", "list", "--long"},
         "master\n",
         0,
         "apple\t\t\nBank\talice\thttp://bank.example\nmail\tbob\tmail.exe\nZeta\tz\t\n"
         "\xC3\x89"
         "cole\t\xC3\xA9l\xC3\xA8ve\t\n",
         ""},
        {"show masks the password",
         {"--password-stdin", "show", "Bank"},
         "master\n",
         0,
         "Description: Bank\nUser name:   alice\nPassword:    ********\nHint:        pet\n"
         "URL:         http://bank.example\nComments:    line one\n             line two\n",
         ""},
        {"show --show-password, description in another case",
         {"--password-stdin", "show", "BANK", "--show-password"},
         "master\n",
         0,
         "Description: Bank\nUser name:   alice\nPassword:    s3cret\nHint:        pet\n"
         "URL:         http://bank.example\nComments:    line one\n             line two\n",
         ""},
        {"show --field password prints it alone, blanks kept",
         {"--password-stdin", "show", "mail", "--field", "password"},
         "master\n",
         0,
         "  two blanks  \n",
         ""},
        {"show --field comments: one line each",
         {"--password-stdin", "show", "Bank", "--field", "comments"},
         "master\n",
         0,
         "line one\nline two\n",
         ""},
        {"show --field user in UTF-8, 8-bit description given in UTF-8",
         {"--password-stdin", "show",
          "\xC3\xA9"
          "cole",
          "--field=user"},
         "master\n",
         0,
         "\xC3\xA9l\xC3\xA8ve\n",
         ""},
        {"show of an unknown entry",
         {"--password-stdin", "show", "Nope"},
         "master\n",
         4,
         "",
         "no entry 'Nope'"},
        {"show of an unknown field",
         {"--password-stdin", "show", "Bank", "--field", "colour"},
         "master\n",
         1,
         "",
         "unknown field 'colour'"},
    });
}

// 3
TEST(CliEntries, Add) {
    // The first line of input is the master password, the second the entry's. Exit code 4 stands
    // for a clash with an existing entry, 1 for input that is refused as such.
    RunRows({
        {"add with every field, password on the second line",
         {"--password-stdin", "add", "Shop  ", "--user", "carol", "--url", "https://shop", "--hint",
          "the usual", "--comments", "first\nsecond"},
         "master\npa ss \n",
         0,
         "Added 'Shop'.\n",
         "",
         [](auto& e) {
             // The password keeps its trailing blank although the description "Shop  " loses its
             // own, and the \n given in the comments is stored as \r\n.
             e.push_back(
                 {"Shop", "carol", "pa ss ", "the usual", "first\r\nsecond", "https://shop"});
         }},
        {"add converts 8-bit characters to the code page",
         {"--password-stdin", "add", "Caf\xC3\xA9", "--user", "Zo\xC3\xAB"},
         "master\n\xE2\x82\xAC"
         "uro\n",
         0,
         std::nullopt,
         "",
         [](auto& e) {
             // Each character becomes one byte: \xC3\xA9 is stored as \xE9, and the three bytes
             // \xE2\x82\xAC as the single byte \x80.
             e.push_back({"Caf\xE9", "Zo\xEB", "\x80uro", "", "", ""});
         }},
        {"add refuses a description held in another case",
         {"--password-stdin", "add", "BANK"},
         "master\nx\n",
         4,
         "",
         "'BANK' already exists"},
        {"add refuses a character code page 1252 cannot hold",
         {"--password-stdin", "add", "Tokyo", "--user", "\xE6\x97\xA5"},
         "master\nx\n",
         1,
         "",
         "the user name holds a character that code page 1252 cannot hold"},
        {"add refuses an empty description",
         {"--password-stdin", "add", "  "},
         "master\nx\n",
         1,
         "",
         "the description is empty"},
        {"add without the password line",
         {"--password-stdin", "add", "New"},
         "master\n",
         1,
         "",
         "standard input ended before the entry's password"},
        {"a line break in a single-line field",
         {"--password-stdin", "add", "New", "--url", "a\nb"},
         "master\nx\n",
         1,
         "",
         "the URL holds a line break"},
    });
}

// 4
TEST(CliEntries, LimitsNameTheField) {
    struct Limit {
        const char* option; // null: the password, from standard input
        const char* label;
        std::size_t limit;
        const char* refusal; // one past the limit
    };
    const Limit limits[] = {
        {nullptr, "description", 100, "the description is longer than 100 characters (it has 101)"},
        {"--user", "user name", 100, "the user name is longer than 100 characters (it has 101)"},
        {nullptr, "password", 100, "the password is longer than 100 characters (it has 101)"},
        {"--hint", "hint", 100, "the hint is longer than 100 characters (it has 101)"},
        {"--url", "URL", 200, "the URL is longer than 200 characters (it has 201)"},
        {"--comments", "comments", 200,
         "the comments are longer than 200 characters (they have 201)"},
    };
    std::vector<Row> rows;
    for (const Limit& limit : limits) {
        const std::string label = limit.label;
        for (const std::size_t length : {limit.limit, limit.limit + 1}) {
            const std::string text = Repeat('x', length);
            std::vector<std::string> arguments = {"--password-stdin", "add"};
            std::string input = "master\n";
            Entry added{"New", "", "pw", "", "", ""};
            if (label == "description") {
                arguments.push_back(text);
                added.description = text;
            } else {
                arguments.push_back("New");
            }
            if (label == "password") {
                input += text + "\n";
                added.password = text;
            } else {
                input += "pw\n";
            }
            if (limit.option != nullptr) {
                arguments.push_back(limit.option);
                arguments.push_back(text);
                if (label == "user name")
                    added.user = text;
                if (label == "hint")
                    added.hint = text;
                if (label == "URL")
                    added.url = text;
                if (label == "comments")
                    added.comments = text;
            }
            const bool fits = length == limit.limit;
            Row row{fits ? "at the limit" : "one past the limit",
                    arguments,
                    input,
                    fits ? 0 : 1,
                    std::nullopt,
                    fits ? "" : limit.refusal};
            if (fits) {
                row.change = [added](auto& e) { e.push_back(added); };
            }
            rows.push_back(row);
        }
    }
    RunRows(rows);
}

// 5
TEST(CliEntries, Edit) {
    // Rows without --set-password supply only the master password line, so a tool that wanted a
    // second one would find the input ended. Renaming Bank to BANK is allowed because the only
    // entry with that name is the one being edited, while MAIL clashes with mail.
    RunRows({
        {"edit of the URL keeps the password and reads no second line",
         {"--password-stdin", "edit", "bank", "--url", "https://new"},
         "master\n",
         0,
         "Changed 'Bank'.\n",
         "",
         [](auto& e) { Find(e, "Bank")->url = "https://new"; }},
        {"edit --set-password takes the second line",
         {"--password-stdin", "edit", "Bank", "--set-password", "--hint", ""},
         "master\nnew secret\n",
         0,
         std::nullopt,
         "",
         [](auto& e) {
             Find(e, "Bank")->password = "new secret";
             // An option given with an empty text clears the field, which differs from leaving the
             // option out.
             Find(e, "Bank")->hint = "";
         }},
        {"edit renames to another case only",
         {"--password-stdin", "edit", "Bank", "--new-description", "BANK"},
         "master\n",
         0,
         "Changed 'BANK'.\n",
         "",
         [](auto& e) { Find(e, "Bank")->description = "BANK"; }},
        {"edit renames onto another entry: refused",
         {"--password-stdin", "edit", "Bank", "--new-description", "MAIL"},
         "master\n",
         4,
         "",
         "'MAIL' already exists"},
        {"edit with nothing to change",
         {"--password-stdin", "edit", "Bank"},
         "master\n",
         1,
         "",
         "nothing to change"},
        {"edit of an unknown entry",
         {"--password-stdin", "edit", "Nope", "--url", "x"},
         "master\n",
         4,
         "",
         "no entry 'Nope'"},
        {"generator options without --generate",
         {"--password-stdin", "edit", "Bank", "--length", "9"},
         "master\n",
         1,
         "",
         "go with --generate"},
    });
}

// 6
TEST(CliEntries, Remove) {
    // The argument "zeta" finds the entry in any case, and the message shows the stored spelling.
    // RunCli starts the tool in a session of its own, so it has no terminal to ask on even when
    // the tests are started from one.
    RunRows({
        {"rm --yes deletes",
         {"--password-stdin", "rm", "zeta", "--yes"},
         "master\n",
         0,
         "Deleted 'Zeta'.\n",
         "",
         [](auto& e) { std::erase_if(e, [](const Entry& x) { return x.description == "Zeta"; }); }},
        {"rm without a terminal to ask on deletes nothing",
         {"--password-stdin", "rm", "Zeta"},
         "master\n",
         1,
         "",
         "give --yes"},
        {"rm of an unknown entry",
         {"--password-stdin", "rm", "Nope", "--yes"},
         "master\n",
         4,
         "",
         "no entry 'Nope'"},
    });
}

// 7
TEST(CliEntries, MasterPassword) {
    RunRows({
        {"wrong master password",
         {"--password-stdin", "list"},
         "Master\n",
         2,
         "",
         "wrong master password"},
        {"wrong master password: add changes nothing",
         {"--password-stdin", "add", "New"},
         "nope\nx\n",
         2,
         "",
         "wrong master password"},
        {"255 characters are taken (not this file's)",
         {"--password-stdin", "list"},
         Repeat('m', 255) + "\n",
         2,
         "",
         "wrong master password"},
        {"255 bytes of the code page are taken, 310 of UTF-8",
         {"--password-stdin", "list"},
         WithAccents(255) + "\n",
         2,
         "",
         "wrong master password"},
        {"255 characters and trailing white space are taken",
         {"--password-stdin", "list"},
         Repeat('m', 255) + "  \t\n",
         2,
         "",
         "wrong master password"},
        {"256 characters are refused, never cut",
         {"--password-stdin", "list"},
         Repeat('m', 256) + "\n",
         1,
         "",
         "the master password is longer than 255 characters (bytes of code page 1252)"},
        {"256 bytes of the code page are refused",
         {"--password-stdin", "add", "New"},
         WithAccents(256) + "\nx\n",
         1,
         "",
         "the master password is longer than 255 characters"},
        {"trailing white space dropped",
         {"--password-stdin", "list", "--long"},
         "master \t \r\n",
         0,
         std::nullopt,
         ""},
        {"a character code page 1252 cannot hold",
         {"--password-stdin", "list"},
         "\xE6\x97\xA5\n",
         1,
         "",
         "the master password holds a character"},
        {"no terminal and no --password-stdin",
         {"list"},
         "master\n",
         1,
         "",
         "no terminal to ask for the master password"},
        {"standard input empty",
         {"--password-stdin", "list"},
         "",
         1,
         "",
         "standard input ended before the master password"},
    });
}

// 8
TEST(CliEntries, Passwd) {
    RunRows({
        {"passwd: the new password on the second line",
         {"--password-stdin", "passwd"},
         "master\nnew one  \n",
         0,
         std::nullopt,
         "",
         [](auto&) {},
         "new one"},
        {"passwd: 64 characters, no warning on a strong file",
         {"--password-stdin", "passwd"},
         "master\n" + Repeat('n', 64) + "\n",
         0,
         std::nullopt,
         "",
         [](auto&) {},
         Repeat('n', 64)},
        {"passwd: 255 bytes of the code page",
         {"--password-stdin", "passwd"},
         "master\n" + WithAccents(255) + "\n",
         0,
         std::nullopt,
         "",
         [](auto&) {},
         WithAccentsInCodePage(255)},
        {"passwd refuses a new password of 256 bytes",
         {"--password-stdin", "passwd"},
         "master\n" + WithAccents(256) + "\n",
         1,
         "",
         "the master password is longer than 255 characters"},
        {"passwd with the wrong current password",
         {"--password-stdin", "passwd"},
         "wrong\nnew\n",
         2,
         "",
         "wrong master password"},
    });
}

// list --long keeps three columns: a tab, a backslash or a line break in a
// text is written escaped.
TEST(CliEntries, ListLongEscapesTabsAndBackslashes) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", {{"Tab\there", "a\\b", "pw", "", "", "http://x/\ty"}});
    CliRun run;
    run.arguments = {"--file", db, "--password-stdin", "list", "--long"};
    run.input = "master\n";
    const CliResult result = RunCli(run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Tab\\there\ta\\\\b\thttp://x/\\ty\n");
}

} // namespace
