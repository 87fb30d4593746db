// Merging another database file into the open one, and the conflict copies
// that sync programs leave beside a file.
// 1. A table of merges, each on real files through the keeper session: an
//    entry only here, only there, the same, different texts, different in
//    two copies one after the other, a description that differs in case,
//    a copy in strong protection, a copy under another master password
//    (refused under the open file's, opened under its own), a damaged copy,
//    a copy that is no database. Each row names what the file holds after
//    the merge and what the report says; nothing is ever dropped, and the
//    file keeps its own master password and protection.
// 2. A description too long for its suffix is shortened so that the kept
//    entry's description fits the field.
// 3. The names of conflict copies, matched strictly: each sync program's
//    pattern, and near misses of each.
// 4. The copies are found beside the file on the disk, sorted, and only
//    those of this file.
// 5. The same change in copies of other days (or of other sync programs) is
//    kept once: the later copies find it held beside the entry; a long
//    description, shortened when kept, is found too; another change is kept
//    beside as well.
// 6. A merged copy is removed with its save lock file, and without one.
#include "keeper/keeper_session.h"
#include "keeper/merge.h"

#include "database_test_support.h"
#include "keeper/entry_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using dbtest::TempFolder;

struct Texts {
    std::string user, password, hint, comments, url;
    bool operator==(const Texts&) const = default;
};
using Entries = std::map<std::string, Texts>;

void PrintTo(const Texts& t, std::ostream* os) {
    *os << "{" << t.user << "," << t.password << "," << t.hint << "," << t.comments << "," << t.url
        << "}";
}

Entries EntriesOf(const CInfoDatabase& database) {
    Entries entries;
    database.ForEachDescription([&](std::string_view description) {
        const CInfoEntry* e = database.FindEntry(description);
        entries[e->Description()] = {e->UserName(), std::string(e->Password().View()),
                                     std::string(e->Text(CInfoEntry::kHint).View()), e->Comments(),
                                     e->Url()};
    });
    return entries;
}

void WriteDatabase(const std::string& path, const char* password, const Entries& entries,
                   FileFormat format = FileFormat::Classic) {
    KeeperSession session(path);
    ASSERT_EQ(session.Open(password), OpenOutcome::NewFile);
    ASSERT_TRUE(
        session
            .Apply([&](CInfoDatabase& database) {
                for (const auto& [description, t] : entries) {
                    database.AddEntry({description, t.user, t.password, t.hint, t.comments, t.url});
                }
                return OperationVerdict::Write;
            })
            .Saved());
    if (format == FileFormat::Strong) {
        ASSERT_TRUE(session.SwitchProtection(FileFormat::Strong).Saved());
    }
}

const Texts kBank{"alice", "s3cret", "pet", "savings", "http://bank.example"};
const Texts kBankElsewhere{"alice", "n3w-secret", "pet", "savings", "http://bank.example"};
const Texts kMail{"bob", "pw", "", "", ""};

struct MergeRow {
    const char* name;
    Entries here;
    // The copies merged one after the other.
    std::vector<Entries> copies;
    const char* copyPassword = "Secret";
    FileFormat copyFormat = FileFormat::Classic;
    // The copy's bytes instead of a database (for a damaged or foreign file).
    std::string rawCopy = {};
    OpenOutcome opened = OpenOutcome::Opened; // under the open file's password
    Entries after;
    int added = 0, same = 0, keptBoth = 0;
};

const std::string kFrom = " (from conflict copy 2026-12-16)";

const std::vector<MergeRow>& MergeRows() {
    static const std::vector<MergeRow> rows = {
        {"an entry only here",
         {{"Bank", kBank}},
         {{}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}},
         0,
         0,
         0},
        {"an entry only there",
         {{"Bank", kBank}},
         {{{"Bank", kBank}, {"Mail", kMail}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"Mail", kMail}},
         1,
         1,
         0},
        {"the same entry",
         {{"Bank", kBank}},
         {{{"Bank", kBank}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}},
         0,
         1,
         0},
        {"other texts: both kept",
         {{"Bank", kBank}},
         {{{"Bank", kBankElsewhere}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"Bank" + kFrom, kBankElsewhere}},
         0,
         0,
         1},
        {"other texts in two copies: numbered",
         {{"Bank", kBank}},
         {{{"Bank", kBankElsewhere}}, {{"Bank", kMail}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"Bank" + kFrom, kBankElsewhere}, {"Bank" + kFrom + " (2)", kMail}},
         0,
         0,
         1},
        {"the same copy twice: nothing more",
         {{"Bank", kBank}},
         {{{"Bank", kBankElsewhere}}, {{"Bank", kBankElsewhere}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"Bank" + kFrom, kBankElsewhere}},
         0,
         1,
         0},
        {"a description in other letter case: both kept",
         {{"Bank", kBank}},
         {{{"BANK", kBank}}},
         "Secret",
         FileFormat::Classic,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"BANK" + kFrom, kBank}},
         0,
         0,
         1},
        {"a copy in strong protection",
         {{"Bank", kBank}},
         {{{"Mail", kMail}}},
         "Secret",
         FileFormat::Strong,
         {},
         OpenOutcome::Opened,
         {{"Bank", kBank}, {"Mail", kMail}},
         1,
         0,
         0},
        {"a copy under another master password",
         {{"Bank", kBank}},
         {{{"Mail", kMail}}},
         "Other",
         FileFormat::Classic,
         {},
         OpenOutcome::WrongPassword,
         {{"Bank", kBank}, {"Mail", kMail}},
         1,
         0,
         0},
        {"a strong copy under another master password",
         {{"Bank", kBank}},
         {{{"Mail", kMail}}},
         "Other",
         FileFormat::Strong,
         {},
         OpenOutcome::WrongPassword,
         {{"Bank", kBank}, {"Mail", kMail}},
         1,
         0,
         0},
        {"a damaged copy",
         {{"Bank", kBank}},
         {{}},
         "Secret",
         FileFormat::Classic,
         std::string("\x00\x01\x02\x00\x00\x00\x00\x32\x00\x00\x00\x32", 12),
         OpenOutcome::Damaged,
         {{"Bank", kBank}},
         0,
         0,
         0},
        {"a copy that is no database",
         {{"Bank", kBank}},
         {{}},
         "Secret",
         FileFormat::Classic,
         "Group,Title\r\n",
         OpenOutcome::Damaged,
         {{"Bank", kBank}},
         0,
         0,
         0},
    };
    return rows;
}

// 1
TEST(Merge, TableOfMerges) {
    for (const MergeRow& row : MergeRows()) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.File("keyfolioinfo.dat");
        WriteDatabase(path, "Secret", row.here);
        KeeperSession session(path);
        ASSERT_EQ(session.Open("Secret"), OpenOutcome::Opened);
        const FileFormat format = session.Format();

        MergeReport last;
        for (std::size_t i = 0; i < row.copies.size(); ++i) {
            const std::string copy = folder.File("keyfolioinfo.sync-conflict-20261216-184512-"
                                                 "ABCDEF" +
                                                 std::to_string(i) + ".dat");
            if (row.rawCopy.empty()) {
                WriteDatabase(copy, row.copyPassword, row.copies[i], row.copyFormat);
            } else {
                dbtest::WriteFileBytes(copy, dbtest::Bytes(row.rawCopy.begin(), row.rawCopy.end()));
            }
            CInfoDatabase other;
            const OpenOutcome opened = session.OpenOther(copy, nullptr, other);
            EXPECT_EQ(opened, row.opened);
            if (opened == OpenOutcome::WrongPassword) {
                // Asked for the copy's own master password.
                CInfoDatabase retried;
                ASSERT_EQ(session.OpenOther(copy, row.copyPassword, retried), OpenOutcome::Opened);
                last = {};
                ASSERT_TRUE(session.Merge(retried, "conflict copy 2026-12-16", last).Saved());
                EXPECT_TRUE(session.FileHoldsMerged(retried, last));
                continue;
            }
            if (opened != OpenOutcome::Opened) {
                continue;
            }
            last = {};
            const SaveReport saved = session.Merge(other, "conflict copy 2026-12-16", last);
            EXPECT_EQ(saved.result, last.Changed() ? SaveResult::Saved : SaveResult::NothingToSave);
            EXPECT_TRUE(session.FileHoldsMerged(other, last));
        }
        EXPECT_EQ(last.added, row.added);
        EXPECT_EQ(last.same, row.same);
        EXPECT_EQ(static_cast<int>(last.keptBoth.size()), row.keptBoth);

        // The file as a new reader finds it: under its own master password,
        // in its own protection.
        KeeperSession reader(path);
        ASSERT_EQ(reader.Open("Secret"), OpenOutcome::Opened);
        EXPECT_EQ(EntriesOf(reader.Database()), row.after);
        EXPECT_EQ(reader.Format(), format);
    }
}

// The check before a copy is removed fails when the file lacks an entry.
TEST(Merge, HoldsMergedSeesAMissingEntry) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    const std::string copy = folder.File("copy.dat");
    WriteDatabase(path, "Secret", {{"Bank", kBank}});
    WriteDatabase(copy, "Secret", {{"Bank", kBankElsewhere}, {"Mail", kMail}});
    KeeperSession session(path);
    ASSERT_EQ(session.Open("Secret"), OpenOutcome::Opened);
    CInfoDatabase other;
    ASSERT_EQ(session.OpenOther(copy, nullptr, other), OpenOutcome::Opened);
    MergeReport report;
    // Merged in memory only: the file on the disk lacks Mail and the kept Bank.
    CInfoDatabase scratch;
    MergeEntries(other, "copy", scratch, report);
    EXPECT_FALSE(session.FileHoldsMerged(other, report));
    report = {};
    ASSERT_TRUE(session.Merge(other, "copy", report).Saved());
    EXPECT_TRUE(session.FileHoldsMerged(other, report));
}

// 2
TEST(Merge, ALongDescriptionIsShortenedToFit) {
    const std::size_t limit = RuleOf(EntryField::Description).maxLength;
    const std::string longName(limit, 'x');
    CInfoDatabase into;
    into.AddEntry({longName, "a", "", "", "", ""});
    CInfoDatabase other;
    other.AddEntry({longName, "b", "", "", "", ""});
    MergeReport report;
    MergeEntries(other, "conflict copy 2026-12-16", into, report);
    ASSERT_EQ(report.keptBoth.size(), 1u);
    const std::string& kept = report.keptBoth[0].second;
    EXPECT_EQ(kept.size(), limit);
    EXPECT_TRUE(kept.ends_with(kFrom)) << kept;
    EXPECT_EQ(into.EntryCount(), 2u);
}

// 3
TEST(Merge, ConflictCopyNames) {
    struct Row {
        const char* name;
        const char* date; // null: not a conflict copy of keyfolioinfo.dat
    };
    const Row rows[] = {
        {"keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat", "2026-12-16"},
        {"keyfolioinfo (conflicted copy 2026-12-16 184512).dat", "2026-12-16"},
        {"keyfolioinfo (Laptop's conflicted copy 2026-12-16).dat", "2026-12-16"},
        {"keyfolioinfo.dat", nullptr},
        {"keyfolioinfo.sync-conflict-20261216-184512-ABCDEF.dat", nullptr},  // short marker
        {"keyfolioinfo.sync-conflict-2026121-1845123-ABCDEFG.dat", nullptr}, // digits misplaced
        {"keyfolioinfo.sync-conflict-20261216-184512-abcdefg.dat", nullptr}, // lower case
        {"keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.txt", nullptr}, // other extension
        {"other.sync-conflict-20261216-184512-ABCDEFG.dat", nullptr},        // other stem
        {"keyfolioinfo2.sync-conflict-20261216-184512-ABCDEFG.dat", nullptr},
        {"keyfolioinfo (conflicted copy 2026-12-16).dat", nullptr},       // no time
        {"keyfolioinfo (conflicted copy 2026-1216 184512).dat", nullptr}, // date malformed
        {"keyfolioinfo ('s conflicted copy 2026-12-16).dat", nullptr},    // no computer
        {"keyfolioinfo (Lap)top's conflicted copy 2026-12-16).dat", nullptr},
        {"keyfolioinfo (Laptop's conflicted copy 2026-12-16) (1).dat", nullptr},
        {"keyfolioinfo (Laptop's copy 2026-12-16).dat", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto date = ConflictCopyDate(row.name, "keyfolioinfo", ".dat");
        if (row.date == nullptr) {
            EXPECT_FALSE(date.has_value()) << *date;
        } else {
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(*date, row.date);
        }
    }
}

// 4
TEST(Merge, CopiesAreFoundBesideTheFile) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    for (const char* name :
         {"keyfolioinfo.dat", "keyfolioinfo (conflicted copy 2026-12-17 101010).dat",
          "keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat", "notes.txt",
          "other.sync-conflict-20261216-184512-ABCDEFG.dat"}) {
        dbtest::WriteFileBytes(folder.File(name), dbtest::Bytes{1});
    }
    std::filesystem::create_directory(folder.Path() /
                                      "keyfolioinfo (Laptop's conflicted copy 2026-12-18).dat");
    const std::vector<ConflictCopy> copies = FindConflictCopies(SystemFileLayer(), path);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].path, folder.File("keyfolioinfo (conflicted copy 2026-12-17 101010).dat"));
    EXPECT_EQ(copies[0].origin, "conflict copy 2026-12-17");
    EXPECT_EQ(copies[1].path,
              folder.File("keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat"));
    EXPECT_EQ(copies[1].origin, "conflict copy 2026-12-16");
    EXPECT_TRUE(
        FindConflictCopies(SystemFileLayer(), folder.File("missing/keyfolioinfo.dat")).empty());
}

// 5
TEST(Merge, TheSameChangeInSeveralCopiesIsKeptOnce) {
    const std::size_t limit = RuleOf(EntryField::Description).maxLength;
    const std::string longName(limit, 'x');
    struct Row {
        const char* name;
        std::string description;
        std::vector<Texts> copies; // one copy each, merged in turn
        std::size_t kept;          // entries held beside the description afterwards
    };
    const Texts other = {"carol", "pw3", "", "", ""};
    const Row rows[] = {
        {"the same change twice", "Bank", {kBankElsewhere, kBankElsewhere}, 1},
        {"three times", "Bank", {kBankElsewhere, kBankElsewhere, kBankElsewhere}, 1},
        {"two changes, each twice", "Bank", {kBankElsewhere, other, kBankElsewhere, other}, 2},
        {"a shortened description", longName, {kBankElsewhere, kBankElsewhere}, 1},
    };
    const char* const origins[] = {"conflict copy 2026-12-16", "conflict copy 2026-12-17",
                                   "conflict copy 2026-12-18", "conflict copy 2026-12-19"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase into;
        into.AddEntry(
            {row.description, kBank.user, kBank.password, kBank.hint, kBank.comments, kBank.url});
        MergeReport last;
        for (std::size_t i = 0; i < row.copies.size(); ++i) {
            const Texts& t = row.copies[i];
            CInfoDatabase copy;
            copy.AddEntry({row.description, t.user, t.password, t.hint, t.comments, t.url});
            last = {};
            MergeEntries(copy, origins[i], into, last);
            EXPECT_TRUE(HoldsMerged(into, copy, last));
        }
        EXPECT_EQ(into.EntryCount(), 1 + row.kept);
        EXPECT_EQ(last.same, 1);
        EXPECT_TRUE(last.keptBoth.empty());
        EXPECT_FALSE(last.Changed());
    }
}

// 6
TEST(Merge, ARemovedCopyTakesItsLockFileWithIt) {
    for (const bool withLock : {true, false}) {
        SCOPED_TRACE(withLock ? "with a lock file" : "without one");
        TempFolder folder;
        const std::string copy =
            folder.File("keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat");
        const std::string other = folder.File("keyfolioinfo.dat.lock");
        dbtest::WriteFileBytes(copy, dbtest::Bytes{1});
        dbtest::WriteFileBytes(other, dbtest::Bytes{});
        if (withLock) {
            dbtest::WriteFileBytes(copy + ".lock", dbtest::Bytes{});
        }
        EXPECT_TRUE(RemoveConflictCopy(SystemFileLayer(), copy));
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_FALSE(std::filesystem::exists(copy + ".lock"));
        EXPECT_TRUE(std::filesystem::exists(other)) << "the database's own lock file was removed";
        EXPECT_FALSE(RemoveConflictCopy(SystemFileLayer(), copy)) << "a missing copy";
    }
}

} // namespace
