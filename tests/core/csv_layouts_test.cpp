// Import of the CSV layouts that other password keepers and browsers export,
// each read from a file laid out as its program documents it, with quoted
// commas, doubled quotes, line breaks inside fields, a byte-order mark,
// accented letters, rows of separators only and columns that have no field.
// 1. A table of one export per layout: every row lands in the expected
//    fields; data without a field goes into the comments under its column's
//    name; bookkeeping columns are left out; empty rows are skipped; the
//    report names the layout and what went where.
// 2. Titles made from URLs are numbered when a host repeats.
// 3. A header that matches no layout is refused with the accepted names.
// 4. Comments that would overflow with the added columns refuse the row.
#include "transfer/csv_entries.h"
#include "transfer/csv_layouts.h"

#include "database/info_database.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Texts {
    std::string user, password, hint, url, comments;
    bool operator==(const Texts&) const = default;
};
using Entries = std::map<std::string, Texts>;

void PrintTo(const Texts& t, std::ostream* os) {
    *os << "{user=" << t.user << " password=" << t.password << " hint=" << t.hint
        << " url=" << t.url << " comments=" << t.comments << "}";
}

Entries EntriesOf(const CInfoDatabase& database) {
    Entries entries;
    database.ForEachDescription([&](std::string_view description) {
        const CInfoEntry* e = database.FindEntry(description);
        entries[std::string(description)] = {e->UserName(), std::string(e->Password().View()),
                                             e->Hint(), e->Url(), e->Comments()};
    });
    return entries;
}

struct LayoutRow {
    const char* name;
    std::string csv;
    const char* layoutStarts; // the start of the layout's name in the report
    Entries entries;
    std::vector<std::string> intoComments;
    std::vector<std::string> leftOut;
    int emptyRows;
};

const std::string kBom = "\xEF\xBB\xBF";

const std::vector<LayoutRow>& Rows() {
    static const std::vector<LayoutRow> rows = {
        {"this program's own, from another keeper (root group, a TOTP column)",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n"
         "\"Root/Work\",\"Mail, office\",\"bob\",\"p\"\"q\",\"https://mail.example\","
         "\"two\nlines\",\"otpauth://x\",\"0\",\"2026-12-16T07:00:22Z\",\"2026-12-16T07:00:22Z\"\n"
         ",,,,,,,,,\n",
         "Keyfolio's own",
         {{"Work/Mail, office",
           {"bob", "p\"q", "", "https://mail.example", "two\r\nlines\r\nTOTP: otpauth://x"}}},
         {"TOTP"},
         {"Icon", "Last Modified", "Created"},
         1},
        {"a browser export with names, CR LF and a BOM",
         kBom + "name,url,username,password,note\r\n"
                "Caf\xC3\xA9,https://cafe.example/login,z\xC3\xBC,\"a,b\",\"note \"\"one\"\"\"\r\n"
                ",,,,\r\n"
                "Shop,https://shop.example,ann,s3,\r\n",
         "a browser export (",
         {{"Caf\xE9", {"z\xFC", "a,b", "", "https://cafe.example/login", "note \"one\""}},
          {"Shop", {"ann", "s3", "", "https://shop.example", ""}}},
         {},
         {},
         1},
        {"a browser export without names: the host is the title",
         "url,username,password,httpRealm,formActionOrigin,guid,timeCreated,timeLastUsed,"
         "timePasswordChanged\n"
         "https://www.example.org/a,u1,p1,,https://www.example.org,{1},1,2,3\n"
         "http://user@host.example:8080/x?y,u2,p2,,,{2},1,2,3\n",
         "a browser export without names",
         {{"www.example.org", {"u1", "p1", "", "https://www.example.org/a", ""}},
          {"host.example", {"u2", "p2", "", "http://user@host.example:8080/x?y", ""}}},
         {},
         {"httpRealm", "formActionOrigin", "guid", "timeCreated", "timeLastUsed",
          "timePasswordChanged"},
         0},
        {"a vault export: folder as path, several URLs, TOTP and custom fields",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         "Banking,1,login,Bank,\"call \"\"Ann\"\"\",\"PIN: 1234\",0,"
         "\"https://bank.example,https://m.bank.example\",alice,s3cret,JBSWY3DP\n"
         ",,login,Wifi,,,0,,,hunter2,\n",
         "a vault export",
         {{"Banking/Bank",
           {"alice", "s3cret", "", "https://bank.example",
            "call \"Ann\"\r\nfields: PIN: 1234\r\nlogin_totp: JBSWY3DP\r\nOther URLs: "
            "https://m.bank.example"}},
          {"Wifi", {"", "hunter2", "", "", ""}}},
         {"fields", "login_totp"},
         {"favorite", "type", "reprompt"},
         0},
        {"a desktop keeper's export, names in another order and case",
         "password,ACCOUNT,Comments,login name,Web Site\n"
         "pw,Forum,\"line 1\nHint: blue\",carl,https://forum.example\n",
         "a desktop keeper",
         {{"Forum", {"carl", "pw", "blue", "https://forum.example", "line 1"}}},
         {},
         {},
         0},
    };
    return rows;
}

// 1
TEST(CsvLayouts, EachExportLandsInTheFields) {
    for (const LayoutRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        ASSERT_TRUE(ImportEntriesCsv(row.csv, DuplicatePolicy::Refuse, database, report, error))
            << error.line << ": " << error.message;
        EXPECT_EQ(report.refusals, std::vector<std::string>{});
        EXPECT_EQ(report.layout.rfind(row.layoutStarts, 0), 0u) << report.layout;
        EXPECT_EQ(EntriesOf(database), row.entries);
        EXPECT_EQ(report.intoComments, row.intoComments);
        EXPECT_EQ(report.leftOut, row.leftOut);
        EXPECT_EQ(report.emptyRows, row.emptyRows);
        EXPECT_EQ(report.added, static_cast<int>(row.entries.size()));
    }
}

// 2
TEST(CsvLayouts, RepeatedHostsAreNumbered) {
    const std::string csv = "url,username,password,httpRealm\n"
                            "https://a.example/1,u1,p,\n"
                            "https://A.example/2,u2,p,\n"
                            "https://a.example/3,u3,p,\n";
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    ASSERT_TRUE(ImportEntriesCsv(csv, DuplicatePolicy::Refuse, database, report, error));
    const Entries entries = EntriesOf(database);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("a.example").user, "u1");
    EXPECT_EQ(entries.at("A.example (2)").user, "u2");
    EXPECT_EQ(entries.at("a.example (3)").user, "u3");
    EXPECT_EQ(UrlHost("example.org"), "example.org");
    EXPECT_EQ(UrlHost("https://[::1]:443/x"), "[::1]");
    EXPECT_EQ(UrlHost("mailto:"), "mailto");
}

// 3
TEST(CsvLayouts, AHeaderOfNoLayoutIsRefusedWithTheAcceptedNames) {
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    EXPECT_FALSE(
        ImportEntriesCsv("Site,Secret\na,b\n", DuplicatePolicy::Refuse, database, report, error));
    EXPECT_EQ(error.line, 1u);
    for (const char* name :
         {"Group, Title, Username, Password, URL, Notes", "name, url, username, password, note",
          "httpRealm", "login_totp", "Account, Login Name, Password, Web Site, Comments"})
        EXPECT_NE(error.message.find(name), std::string::npos) << name;
    EXPECT_EQ(database.EntryCount(), 0u);
}

// 4
TEST(CsvLayouts, CommentsThatWouldOverflowRefuseTheRow) {
    const std::string csv = "Title,Notes,Extra\nFull," + std::string(190, 'n') + "," +
                            std::string(20, 'x') + "\nFits,short,x\n";
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    ASSERT_TRUE(ImportEntriesCsv(csv, DuplicatePolicy::Refuse, database, report, error));
    ASSERT_EQ(report.refusals.size(), 1u);
    EXPECT_EQ(report.refusals[0].rfind("line 2: the comments is longer than 200", 0), 0u)
        << report.refusals[0];
    EXPECT_NE(report.refusals[0].find("the columns that have no field"), std::string::npos);
    EXPECT_EQ(EntriesOf(database).at("Fits").comments, "short\r\nExtra: x");
}

} // namespace
