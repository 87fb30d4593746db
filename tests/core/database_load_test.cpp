// Loading files this program did not write, or that were damaged.
// 1. A small file cut at every offset: Open is Unreadable; header fields read
//    in full hold what was read; a cut inside the header keeps the entries
//    held before; a cut inside the entries keeps the entries read in full;
//    the count always equals the entries held.
// 2. A table of odd files: key length 0 (never applied), verification
//    lengths other than 50 (never match, not even when the block starts with
//    the verification text or is empty), counts 0, negative and huge (the
//    read ends at once), a header with no entries after it, an empty file, a
//    description with a zero byte inside, two descriptions differing only in
//    letter case (the later one is held).
// 3. A path that names a folder, or (on POSIX systems) a named pipe with no
//    writer, cannot be opened: Open answers Opened at once and nothing
//    changes.
// 4. A read error after opening makes Open Unreadable.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/verification_text.h"
#include "database/xor_key.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <filesystem>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::FileBuilder;
using dbtest::TempFolder;
using dbtest::ToBytes;

Bytes Key50() {
    Bytes key(50);
    FillRandomBytesFrom(99, key.data(), 50);
    return key;
}

FileBuilder Builder(const std::string& password) {
    FileBuilder builder;
    builder.version = 0x1234;
    builder.reserved = 0x55667788;
    builder.password = password;
    builder.plainKey = Key50();
    builder.verification = ToBytes(kVerificationText);
    return builder;
}

class LoadTest : public ::testing::Test {
  protected:
    LoadTest() { path = folder.File("keyfolioinfo.dat"); }

    // A database holding one entry "Previous", on a file holding `bytes`.
    void PrepareOver(CInfoDatabase& db, const Bytes& bytes) {
        dbtest::WriteFileBytes(path, bytes);
        db.SetPath(path);
        ASSERT_TRUE(db.AddEntry({"Previous", "", "", "", "", ""}) == EntryChange::Stored);
    }

    TempFolder folder;
    std::string path;
};

TEST_F(LoadTest, CutAtEveryOffset) {
    FileBuilder builder = Builder("pw");
    builder.count = 3;
    Bytes file = builder.Header();
    ASSERT_EQ(file.size(), 112u);
    // Entry ends, to tell how many entries a cut leaves in full.
    std::vector<std::size_t> ends;
    builder.AppendEntry(file, {"Bank", "alice", "s3cret", "pet", "", "http://bank.example"});
    ends.push_back(file.size());
    builder.AppendEntry(file, {"Home", "", "", "", "", ""});
    ends.push_back(file.size());
    builder.AppendEntry(file, {"Mail", "bob", "x", "", "line one\r\nline two", "u"});
    ends.push_back(file.size());

    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        CInfoDatabase db;
        PrepareOver(db, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
        const Bytes walkBefore = Probe(db).TextKeyWalk();
        EXPECT_EQ(db.Open("pw"), cut == file.size() ? OpenResult::Opened : OpenResult::Unreadable);
        EXPECT_EQ(db.Count(), static_cast<std::int32_t>(db.EntryCount()));
        EXPECT_EQ(Probe(db).Version(), cut >= 2 ? 0x1234 : 256);
        EXPECT_EQ(Probe(db).Reserved(), cut >= 10 ? 0x55667788u : 50u);
        // Once the header is read in full, the walk of its file key is what
        // the entries' texts are held under; before, the entries held stay
        // under their own.
        const Bytes walk = Probe(db).TextKeyWalk();
        if (cut >= 112) {
            ASSERT_EQ(walk.size(), 255u);
            EXPECT_EQ(Bytes(walk.begin(), walk.begin() + 50), Key50());
        } else {
            EXPECT_EQ(walk, walkBefore);
        }
        EXPECT_TRUE(dbtest::HoldsVerificationText(db)) << "a block read in full matches; else the "
                                                          "new database's own block is kept";
        if (cut < 112) {
            EXPECT_NE(db.FindEntry("Previous"), nullptr);
            EXPECT_EQ(db.Count(), 1);
        } else {
            EXPECT_EQ(db.FindEntry("Previous"), nullptr);
            std::int32_t full = 0;
            for (std::size_t end : ends) {
                full += cut >= end ? 1 : 0;
            }
            EXPECT_EQ(db.Count(), full);
            EXPECT_EQ(db.FindEntry("Bank") != nullptr, full >= 1);
            if (full >= 1) {
                EXPECT_EQ(db.FindEntry("Bank")->Url(), "http://bank.example");
            }
        }
    }
}

TEST_F(LoadTest, OddFiles) {
    struct Row {
        std::string name;
        Bytes file;
        bool loads;
        bool matches;
        std::int32_t count;          // entries held afterwards
        const char* found = nullptr; // a description then held
        const char* userName = "";   // its user name
    };
    std::vector<Row> rows;

    {
        // No key: the verification block and the texts are taken as they are.
        FileBuilder builder = Builder("pw");
        builder.plainKey.clear();
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Plain", "as is", "", "", "", ""});
        rows.push_back({"key length 0", file, true, true, 1, "Plain", "as is"});
    }
    {
        FileBuilder builder = Builder("");
        builder.plainKey.clear();
        builder.verification = ToBytes("not the verification text, but fifty bytes long!!");
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Plain", "as is", "", "", "", ""});
        rows.push_back({"key length 0, other block", file, true, false, 1, "Plain", "as is"});
    }
    for (std::size_t length : {0u, 1u, 49u, 51u, 255u}) {
        FileBuilder builder = Builder("pw");
        Bytes block = ToBytes(kVerificationText);
        block.resize(length, '!');
        builder.verification = block;
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Bank", "alice", "", "", "", ""});
        rows.push_back({"verification length " + std::to_string(length), file, true, false, 1,
                        "Bank", "alice"});
    }
    {
        FileBuilder builder = Builder("pw");
        builder.plainKey.resize(255, 7);
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Bank", "alice", "", "", "", ""});
        rows.push_back({"key length 255", file, true, true, 1, "Bank", "alice"});
    }
    {
        FileBuilder builder = Builder("pw");
        builder.plainKey.resize(1);
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Bank", "alice", "", "", "", ""});
        rows.push_back({"key length 1", file, true, true, 1, "Bank", "alice"});
    }
    for (std::int32_t count : {0, -1, INT_MIN}) {
        FileBuilder builder = Builder("pw");
        builder.count = count;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Ignored", "", "", "", "", ""});
        rows.push_back(
            {"count " + std::to_string(count) + " with an entry after it", file, true, true, 0});
    }
    for (std::int32_t count : {2, 2000000000, INT_MAX}) {
        FileBuilder builder = Builder("pw");
        builder.count = count;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Bank", "alice", "", "", "", ""});
        rows.push_back({"count " + std::to_string(count) + " with one entry", file, false, true, 1,
                        "Bank", "alice"});
    }
    {
        FileBuilder builder = Builder("pw");
        builder.count = 1;
        rows.push_back({"header only, count 1", builder.Header(), false, true, 0});
    }
    rows.push_back({"empty file", Bytes{}, false, true, 1, "Previous"});
    rows.push_back({"one byte", Bytes{0x00}, false, true, 1, "Previous"});
    {
        FileBuilder builder = Builder("pw");
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {std::string("Bank\0hidden", 11), "alice", "", "", "", ""});
        rows.push_back({"zero byte inside a description", file, true, true, 1, "bank", "alice"});
    }
    {
        FileBuilder builder = Builder("pw");
        builder.count = 3;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {"Bank", "first", "", "", "", ""});
        builder.AppendEntry(file, {"Other", "", "", "", "", ""});
        builder.AppendEntry(file, {"BANK", "second", "", "", "", ""});
        rows.push_back(
            {"two descriptions differing in letter case", file, true, true, 2, "BANK", "second"});
    }
    {
        FileBuilder builder = Builder("pw");
        builder.count = 1;
        Bytes file = builder.Header();
        builder.AppendEntry(file, {std::string(255, 'D'), std::string(255, 'u'), "", "", "",
                                   std::string(255, 'w')});
        rows.push_back({"255-byte texts", file, true, true, 1, nullptr});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase db;
        PrepareOver(db, row.file);
        const OpenResult expected = !row.loads    ? OpenResult::Unreadable
                                    : row.matches ? OpenResult::Opened
                                                  : OpenResult::WrongPassword;
        EXPECT_EQ(db.Open("pw"), expected);
        EXPECT_EQ(dbtest::HoldsVerificationText(db), row.matches);
        EXPECT_EQ(db.Count(), row.count);
        EXPECT_EQ(db.Count(), static_cast<std::int32_t>(db.EntryCount()));
        if (row.found != nullptr) {
            const CInfoEntry* entry = db.FindEntry(row.found);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->UserName(), row.userName);
        }
    }
}

TEST_F(LoadTest, FullLengthTextsHaveNoZeroByte) {
    FileBuilder builder = Builder("");
    builder.count = 1;
    Bytes file = builder.Header();
    builder.AppendEntry(file,
                        {std::string(255, 'D'), std::string(255, 'u'), std::string(255, 'p'),
                         std::string(255, 'h'), std::string(255, 'c'), std::string(255, 'w')});
    CInfoDatabase db;
    PrepareOver(db, file);
    ASSERT_EQ(db.Open(""), OpenResult::Opened);
    const CInfoEntry* entry = db.FindEntry(std::string(255, 'd').c_str());
    ASSERT_NE(entry, nullptr);
    // The accessors stop at the length; the sanitizers would see a read past it.
    EXPECT_EQ(entry->Description(), std::string(255, 'D'));
    EXPECT_EQ(entry->Url(), std::string(255, 'w'));
    dbtest::RecordingList list;
    list.Fill(db);
    EXPECT_EQ(list.items, std::vector<std::string>{std::string(255, 'D')});
}

TEST_F(LoadTest, HugeCountEndsAtOnce) {
    // Two billion announced entries in a file of a few bytes: the load reads
    // what is there and stops; nothing is allocated for entries not present.
    FileBuilder builder = Builder("pw");
    builder.count = 2000000000;
    Bytes file = builder.Header();
    for (int i = 0; i < 1000; ++i) {
        builder.AppendEntry(file, {"entry " + std::to_string(i), "", "", "", "", ""});
    }
    CInfoDatabase db;
    PrepareOver(db, file);
    EXPECT_EQ(db.Open("pw"), OpenResult::Unreadable);
    EXPECT_EQ(db.Count(), 1000);
}

#ifndef _WIN32
TEST_F(LoadTest, NamedPipeIsNotWaitedFor) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CInfoDatabase db(path);
    ASSERT_TRUE(db.AddEntry({"Previous", "", "", "", "", ""}) == EntryChange::Stored);
    EXPECT_EQ(db.Open("pw"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_FALSE(db.Save()) << "something that is not a file is never replaced";
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}
#endif

TEST_F(LoadTest, FolderCannotBeOpened) {
    std::filesystem::create_directory(path);
    CInfoDatabase db(path);
    ASSERT_TRUE(db.AddEntry({"Previous", "", "", "", "", ""}) == EntryChange::Stored);
    EXPECT_EQ(db.Open("pw"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(Probe(db).Version(), 256);
}

TEST_F(LoadTest, ReadErrorFails) {
    FileBuilder builder = Builder("pw");
    dbtest::WriteFileBytes(path, builder.Header());
    dbtest::RecordingFileLayer layer;
    layer.failAt = 0;
    CInfoDatabase db;
    db.SetFileLayer(&layer);
    db.SetPath(path);
    ASSERT_TRUE(db.AddEntry({"Previous", "", "", "", "", ""}) == EntryChange::Stored);
    EXPECT_EQ(db.Open("pw"), OpenResult::Unreadable);
    EXPECT_EQ(layer.steps, std::vector<std::string>{"read keyfolioinfo.dat"});
    EXPECT_EQ(db.Count(), 1);
    EXPECT_NE(db.FindEntry("Previous"), nullptr);
}

} // namespace
