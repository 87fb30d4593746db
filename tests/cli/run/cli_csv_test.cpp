// export and import run as the real tool.
// 1. Round trip: export then import into a new file gives the same entries,
//    byte for byte (quotes, commas, line breaks in comments, a hint, 8-bit
//    characters of code page 1252, comments whose last line looks like a
//    hint line, empty fields). The CSV is UTF-8 with CR LF line ends and the
//    header Group,Title,Username,Password,URL,Notes; export warns that the
//    file holds every password in the clear, refuses to replace a file
//    without --force and replaces it with --force; --csv - writes it to
//    standard output.
// 2. The outside fixture (another keeper's export: ten columns, every field
//    quoted, LF, group paths under the root group) imports directly with
//    every field exact.
// 3. Refused rows are reported with the line they start on (no title, a
//    character code page 1252 cannot hold, a field past its limit, a
//    duplicate in the database or earlier in the file, with the option that
//    takes duplicates); nothing is saved unless --skip-bad-rows, which
//    imports the other rows.
// 4. --on-duplicate skip, replace and rename, against the database and
//    within the file.
// 5. The header's names in any order and case, a byte-order mark and CR LF
//    line ends; a missing column is empty; a column that has no field goes
//    into the comments under its name, never dropped.
// 6. Malformed files (an unclosed quote, a wrong number of fields, bytes
//    that are not UTF-8, a header of no known layout, no file) are refused
//    with their line number, before the master password is asked, and
//    nothing changes; the refusal of a header lists the columns each layout
//    needs. Binary data (a zip file, a database file of either protection)
//    is refused as no CSV file.
// 7. A file that is not UTF-8 but valid in code page 1252 (an older export)
//    is read as that code page after a notice.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace cli_test;

const std::vector<Entry> kAwkward = {
    {"Bank", "alice", "s3cret", "pet", "line one\r\nline two", "http://bank.example/?a=1,b=2"},
    {"Quotes \"and\" commas, too", "bob \"the builder\"", "p,a\"ss w;rd", "", "",
     "C:\\Program Files\\x.exe"},
    {"Caf\xE9 \x80", "Zo\xEB", "\xE9t\xE9\x9C", "d\xE9j\xE0", "\xA9 2024", ""},
    {"Looks like a hint", "", "", "", "first\r\nHint: not one", ""},
    {"Only a hint", "", " lead and trail ", "hint only", "", ""},
    {"Empty", "", "", "", "", ""},
    // Texts a spreadsheet would run as formulas, and one already marked.
    {"=HYPERLINK(\"x\")", "+44 20", "-pw", "@hint", "\tcomments", "=url"},
    {"'=marked", "'-", "''@two", "", "\r\nafter a line break", ""},
};

// 1
TEST(CliCsv, ExportThenImportGivesTheSameEntries) {
    TempFolder folder;
    const std::string source = folder.Path("source.dat");
    const std::string csv = folder.Path("all.csv");
    MakeDatabase(source, "master", kAwkward);

    const CliResult exported =
        RunTool({"--file", source, "--password-stdin", "export", "--csv", csv}, "master\n");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.err.find("holds every password in the clear"), std::string::npos);
    const std::string text = ReadFile(csv);
    // The byte-order mark first, for spreadsheets on Windows.
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFGroup,Title,Username,Password,URL,Notes\r\n"))
        << text;
    // Formula starts marked with an apostrophe (and the notes' hint line
    // with it, as the whole cell starts so).
    EXPECT_NE(text.find(",\"'=HYPERLINK(\"\"x\"\")\",'+44 20,'-pw,'=url,\"'\tcomments"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(",''=marked,''-,'''@two,,"), std::string::npos) << text;
    EXPECT_NE(text.find(",Bank,alice,s3cret,\"http://bank.example/?a=1,b=2\","
                        "\"line one\r\nline two\r\nHint: pet\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(",Caf\xC3\xA9 \xE2\x82\xAC,Zo\xC3\xAB,\xC3\xA9t\xC3\xA9\xC5\x93,,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"bob \"\"the builder\"\"\",\"p,a\"\"ss w;rd\""), std::string::npos);

    const std::string copy = folder.Path("copy.dat");
    const CliResult imported =
        RunTool({"--file", copy, "--password-stdin", "import", "--csv", csv}, "other\n");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(ReadDatabase(copy, "other"), ReadDatabase(source, "master"));

    // The file is there now: kept without --force, replaced with it.
    WriteFile(csv, "mine");
    const CliResult refused =
        RunTool({"--file", source, "--password-stdin", "export", "--csv", csv}, "master\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("give --force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(csv), "mine");
    const CliResult forced = RunTool(
        {"--file", source, "--password-stdin", "export", "--csv", csv, "--force"}, "master\n");
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFile(csv), text);
    EXPECT_EQ(std::filesystem::status(csv).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // --csv - writes the same CSV to standard output, for a pipe.
    const CliResult piped =
        RunTool({"--file", source, "--password-stdin", "export", "--csv", "-"}, "master\n");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, text.substr(3)) << "standard output has no byte-order mark";

    // --no-bom: the same file without the mark.
    const CliResult plain = RunTool(
        {"--file", source, "--password-stdin", "export", "--csv", csv, "--force", "--no-bom"},
        "master\n");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(ReadFile(csv), text.substr(3));
    EXPECT_NE(piped.err.find("holds every password in the clear"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("-")));
}

// 2
TEST(CliCsv, OtherKeepersExportImportsDirectly) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    const CliResult result = RunTool({"--file", db, "--password-stdin", "import", "--csv",
                                      std::string(KEYFOLIO_FIXTURES) + "/keepassxc-export.csv"},
                                     "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Entry> expected = {
        {"Bank", "alice", "Tr0ub4dor&3", "", "", "https://bank.example.com/login"},
        {"Empty password", "", "", "", "", ""},
        {"Work/Intranet", "bob \"the builder\"", "p,a\"ss w;rd", "",
         "line one\r\nline two, with comma", "https://example.org/?a=1,b=2"},
        {"Work/Mail/Webmail", "zo\xEB", "caf\xE9-cr\xE8me", "the usual", "", ""},
    };
    EXPECT_EQ(ReadDatabase(db, "master"), expected);
}

struct ImportRow {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    int exitCode;
    std::vector<std::string> errParts; // each in standard error, in this order
    std::vector<Entry> after;          // the database afterwards (kHeld when unchanged)
};

const std::vector<Entry> kHeld = {{"Bank", "old", "old", "", "", ""}};

void RunImportRows(const std::vector<ImportRow>& rows) {
    for (const ImportRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        const std::string csv = folder.Path("in.csv");
        MakeDatabase(db, "master", kHeld);
        WriteFile(csv, row.csv);
        std::vector<std::string> arguments = {"--file", db,      "--password-stdin",
                                              "import", "--csv", csv};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const CliResult result = RunTool(arguments, "master\n");
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        std::size_t from = 0;
        for (const std::string& part : row.errParts) {
            const std::size_t found = result.err.find(part, from);
            EXPECT_NE(found, std::string::npos) << "'" << part << "' in: " << result.err;
            from = found == std::string::npos ? from : found + part.size();
        }
        EXPECT_EQ(ReadDatabase(db, "master"), row.after);
    }
}

const std::string kHeader = "Title,Username,Password\n";

// 3
TEST(CliCsv, RefusedRowsNameTheirLine) {
    const std::string rows = kHeader +
                             "Good,u,p\n"           // line 2
                             ",nobody,p\n"          // line 3
                             "\"Two\nlines\",u,p\n" // line 4
                             "Long," +
                             std::string(101, 'u') + ",p\n" + // line 6
                             "bank,dup,p\n"                   // line 7
                             "Good,again,p\n"                 // line 8
                             "\"Ok, too\",u2,\"p\n2\"\n";     // line 9
    const std::vector<Entry> imported = {
        {"Bank", "old", "old", "", "", ""},
        {"Good", "u", "p", "", "", ""},
    };
    RunImportRows({
        {"refused rows: nothing saved",
         rows,
         {},
         4,
         {"line 3: the row has no title", "line 4: the description holds a line break",
          "line 6: the user name is longer than 100",
          "line 7: an entry 'bank' exists already in "
          "the database",
          "line 8: an entry 'Good' exists already from line 2",
          "line 9: the password holds a line break",
          "give --on-duplicate skip, replace or rename for the 2 rows whose description exists "
          "already",
          "nothing imported"},
         kHeld},
        {"--skip-bad-rows imports the others", rows, {"--skip-bad-rows"}, 0, {"line 3"}, imported},
        {"a character code page 1252 cannot hold",
         kHeader + "Tokyo,\xE6\x97\xA5,p\n",
         {},
         4,
         {"line 2: the user name holds a character that code page 1252 cannot hold"},
         kHeld},
    });
}

// 4
TEST(CliCsv, Duplicates) {
    const std::string csv = kHeader + "BANK,new,n1\nOther,o,o\nbank,newer,n2\n";
    RunImportRows({
        {"skip",
         csv,
         {"--on-duplicate", "skip"},
         0,
         {},
         {{"Bank", "old", "old", "", "", ""}, {"Other", "o", "o", "", "", ""}}},
        {"replace: the later row wins, its description's case kept",
         csv,
         {"--on-duplicate=replace"},
         0,
         {},
         {{"Other", "o", "o", "", "", ""}, {"bank", "newer", "n2", "", "", ""}}},
        {"rename, in the database and within the file",
         csv,
         {"--on-duplicate", "rename"},
         0,
         {},
         {{"BANK (2)", "new", "n1", "", "", ""},
          {"Bank", "old", "old", "", "", ""},
          {"Other", "o", "o", "", "", ""},
          {"bank (3)", "newer", "n2", "", "", ""}}},
        {"an unknown policy",
         csv,
         {"--on-duplicate", "merge"},
         1,
         {"skip, replace or rename"},
         kHeld},
    });
}

// 5
TEST(CliCsv, HeaderInAnyOrderAndCase) {
    RunImportRows({
        {"names in another order and case, an unknown column, BOM, CR LF",
         "\xEF\xBB\xBFnotes,Extra,PASSWORD,title,uRl\r\n"
         "\"c1\r\nHint: h1\",kept,pw1,One,http://one\r\n",
         {},
         0,
         {},
         {{"Bank", "old", "old", "", "", ""},
          {"One", "", "pw1", "h1", "c1\r\nExtra: kept", "http://one"}}},
    });
}

// 7
TEST(CliCsv, AnOlderExportInTheCodePageIsReadAfterANotice) {
    RunImportRows({
        {"code page 1252 bytes, not UTF-8",
         kHeader + "Caf\xE9,J\xFCrgen,pw\n",
         {},
         0,
         {"notice: ", " is not UTF-8; it is read as code page 1252"},
         {{"Bank", "old", "old", "", "", ""}, {"Caf\xE9", "J\xFCrgen", "pw", "", "", ""}}},
    });
}

// 6
TEST(CliCsv, MalformedFilesChangeNothing) {
    RunImportRows({
        {"unclosed quote",
         kHeader + "a,b,c\n\"open,b,c\nd,e,f\n",
         {},
         3,
         {"line 3: a quoted field is never closed", "nothing imported"},
         kHeld},
        {"wrong number of fields",
         kHeader + "a,b,c\nd,e\n",
         {},
         3,
         {"line 3: the record has 2 fields, the first has 3"},
         kHeld},
        {"neither UTF-8 nor code page 1252 (0x81 is no character there)",
         kHeader + "a,b,c\nd,\x81,f\n",
         {},
         3,
         {"line 3: the text is not valid UTF-8"},
         kHeld},
        {"a header of no known layout",
         "Name,Password\nx,y\n",
         {},
         3,
         {"line 1: the header matches none of the layouts Keyfolio reads",
          "Title (Keyfolio's own); Account, Login Name, Password (a desktop keeper's); name, url, "
          "username, password (a browser's)",
          "login_password (a vault's); nothing imported"},
         kHeld},
        {"binary data: a zip file",
         std::string("PK\x03\x04\x14\0\x08\0\xE9\x81", 10),
         {},
         3,
         {"in.csv: it is not a CSV file (it holds binary data, not text); nothing imported"},
         kHeld},
        {"skipping bad rows does not take malformed files",
         kHeader + "a,b,c\n\"open\n",
         {"--skip-bad-rows"},
         3,
         {"line 3"},
         kHeld},
    });

    // A database file chosen by mistake, classic or strong: no CSV file,
    // refused before the master password is asked.
    for (const FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        const std::string other = folder.Path("other.dat");
        MakeDatabase(db, "master", kHeld);
        MakeDatabase(other, "other", {{"Mail", "u", "p", "h", "c", "http://mail.example"}}, format);
        const CliResult refused = RunTool({"--file", db, "import", "--csv", other}, "");
        EXPECT_EQ(refused.exitCode, 3) << refused.err;
        EXPECT_EQ(refused.err, "keyfolio-cli: " + other +
                                   ": it is not a CSV file (it holds binary data, not text); "
                                   "nothing imported\n");
        EXPECT_EQ(ReadDatabase(db, "master"), kHeld);
    }

    TempFolder folder;
    const CliResult missing =
        RunTool({"--file", folder.Path("k.dat"), "import", "--csv", folder.Path("none.csv")}, "");
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

} // namespace
