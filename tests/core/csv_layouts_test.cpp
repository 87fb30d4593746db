// Import of the CSV layouts that other password keepers and browsers export,
// each read from a file laid out as its program documents it, with quoted
// commas, doubled quotes, line breaks inside fields, a byte-order mark,
// accented letters, rows of separators only and columns that have no field.
// 1. A table of one export per layout: every row lands in the expected
//    fields; data without a field goes into the comments under its column's
//    name, a vault's other URLs under "Other URLs"; bookkeeping columns are
//    left out; empty rows are skipped; the report names the layout and what
//    went where.
// 2. Titles made from URLs (table): the host, or "realm (host)" when the row
//    names an HTTP realm (the realm alone without a host or room for it),
//    numbered when a title repeats.
// 3. A header that matches no layout is refused, naming Keyfolio and the
//    columns each layout needs (none of the bookkeeping ones).
// 4. Comments that would overflow with the added columns refuse the row;
//    the sentences name the comments in the plural.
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
    int otherUrlRows = 0;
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
         {"formActionOrigin", "guid", "timeCreated", "timeLastUsed", "timePasswordChanged"},
         0},
        {"a vault export: folder as path, several URLs, TOTP and custom fields",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         "Banking,1,login,Bank,\"call \"\"Ann\"\"\",\"PIN: 1234\",0,"
         "\"https://bank.example,https://m.bank.example\",alice,s3cret,JBSWY3DP\n"
         ",,login,Wifi,,,0,,,hunter2,\n"
         ",,login,Mail,,,0,\"https://mail.example\nhttps://webmail.example\","
         "m,pw,\n",
         "a vault export",
         {{"Banking/Bank",
           {"alice", "s3cret", "", "https://bank.example",
            "call \"Ann\"\r\nfields: PIN: 1234\r\nlogin_totp: JBSWY3DP\r\nOther URLs: "
            "https://m.bank.example"}},
          {"Wifi", {"", "hunter2", "", "", ""}},
          {"Mail", {"m", "pw", "", "https://mail.example", "Other URLs: https://webmail.example"}}},
         {"fields", "login_totp"},
         {"favorite", "type", "reprompt"},
         0,
         2},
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
        EXPECT_EQ(report.otherUrlRows, row.otherUrlRows);
        EXPECT_EQ(report.added, static_cast<int>(row.entries.size()));
    }
}

// 2
TEST(CsvLayouts, TitlesFromTheHostAndTheRealm) {
    const std::string longRealm(90, 'r');
    const struct {
        const char* name;
        std::string rows; // url,username,password,httpRealm
        std::map<std::string, std::string> titleToUser;
    } cases[] = {
        {"a host that repeats in other letter cases is numbered",
         "https://a.example/1,u1,p,\nhttps://A.example/2,u2,p,\nhttps://a.example/3,u3,p,\n",
         {{"a.example", "u1"}, {"A.example (2)", "u2"}, {"a.example (3)", "u3"}}},
        {"a realm names the entry, its host beside it",
         "http://192.168.1.10:5000/,admin,p,NAS Login\nhttps://a.example/,u,p,\n",
         {{"NAS Login (192.168.1.10)", "admin"}, {"a.example", "u"}}},
        {"one realm at two hosts, and twice at one host",
         "http://a.example/,u1,p,  Restricted \nhttp://b.example/,u2,p,Restricted\n"
         "http://a.example/x,u3,p,Restricted\n",
         {{"Restricted (a.example)", "u1"},
          {"Restricted (b.example)", "u2"},
          {"Restricted (a.example) (2)", "u3"}}},
        {"a blank realm is none", "http://a.example/,u1,p,\" \"\n", {{"a.example", "u1"}}},
        {"a realm without a URL, and one with no room for its host",
         ",u1,p,Router\nhttp://long-host-name.example/," + std::string("u2,p,") + longRealm + "\n",
         {{"Router", "u1"}, {longRealm, "u2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        ASSERT_TRUE(ImportEntriesCsv("url,username,password,httpRealm\n" + c.rows,
                                     DuplicatePolicy::Refuse, database, report, error))
            << error.message;
        EXPECT_EQ(report.refusals, std::vector<std::string>{});
        EXPECT_EQ(report.leftOut, std::vector<std::string>{}) << "the realm is no bookkeeping";
        EXPECT_EQ(report.intoComments, std::vector<std::string>{});
        std::map<std::string, std::string> titleToUser;
        for (const auto& [title, texts] : EntriesOf(database)) {
            titleToUser[title] = texts.user;
            EXPECT_EQ(texts.comments, "") << title;
        }
        EXPECT_EQ(titleToUser, c.titleToUser);
    }
    EXPECT_EQ(UrlHost("example.org"), "example.org");
    EXPECT_EQ(UrlHost("https://[::1]:443/x"), "[::1]");
    EXPECT_EQ(UrlHost("mailto:"), "mailto");
}

// 3
TEST(CsvLayouts, AHeaderOfNoLayoutIsRefusedWithTheColumnsEachLayoutNeeds) {
    CInfoDatabase database;
    ImportReport report;
    CsvError error;
    EXPECT_FALSE(
        ImportEntriesCsv("Site,Secret\na,b\n", DuplicatePolicy::Refuse, database, report, error));
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.message,
              "the header matches none of the layouts Keyfolio reads; it needs the columns of "
              "one of them, in any order and letter case: Title (Keyfolio's own); Account, "
              "Login Name, Password (a desktop keeper's); name, url, username, password (a "
              "browser's); url, username, password, httpRealm (a browser's without names); "
              "name, login_uri, login_username, login_password (a vault's)");
    EXPECT_EQ(CsvErrorText(error), "line 1: " + error.message);
    EXPECT_EQ(database.EntryCount(), 0u);
    // Each layout's columns as named are a header it reads.
    for (const CsvLayout& layout : CsvLayouts()) {
        std::vector<std::string_view> header(layout.identifying.begin(), layout.identifying.end());
        EXPECT_EQ(FindCsvLayout(header), &layout) << layout.whose;
        EXPECT_NE(error.message.find(layout.whose), std::string::npos) << layout.whose;
    }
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
    EXPECT_EQ(report.refusals,
              std::vector<std::string>{"line 2: the comments are longer than 200 characters "
                                       "(they have 219) (the comments include the columns that "
                                       "have no field of their own)"});
    EXPECT_EQ(EntriesOf(database).at("Fits").comments, "short\r\nExtra: x");

    // A character the code page cannot hold, in the comments.
    const std::string cjk = "Title,Notes\nTokyo,\xE6\x97\xA5\n";
    CInfoDatabase other;
    ImportReport cjkReport;
    ASSERT_TRUE(ImportEntriesCsv(cjk, DuplicatePolicy::Refuse, other, cjkReport, error));
    ASSERT_EQ(cjkReport.refusals.size(), 1u);
    EXPECT_EQ(cjkReport.refusals[0].rfind("line 2: the comments hold a character that ", 0), 0u)
        << cjkReport.refusals[0];
}

} // namespace
