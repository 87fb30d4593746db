// What an operation that was refused left in the session's database goes
// with DropUnsaved (an import stopped halfway), for a classic file, a strong
// file and a file not yet written: the database then holds what the file
// holds, the file is untouched, and the next operation writes only its own
// change.
#include "database_test_support.h"

#include "database/strong_file.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::TempFolder;

std::vector<std::string> Descriptions(const CInfoDatabase& database) {
    std::vector<std::string> descriptions;
    database.ForEachDescription(
        [&](std::string_view description) { descriptions.emplace_back(description); });
    return descriptions;
}

std::vector<std::string> FileDescriptions(const std::string& path) {
    CInfoDatabase database(path);
    if (database.Open("master") != OpenResult::Opened) {
        return {"(does not open)"};
    }
    return Descriptions(database);
}

TEST(KeeperDropUnsaved, ARefusedOperationLeavesNothingBehind) {
    const ScopedStrongIterationLimits fast{{1000, 1000, 1000000}};
    const ScopedStrongArgon2idLimits fastArgon2id{{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}}};
    const struct {
        const char* name;
        bool written; // the file exists with Alpha and Beta
        FileFormat format;
    } rows[] = {
        {"a classic file", true, FileFormat::Classic},
        {"a strong file", true, FileFormat::Strong},
        {"a file not yet written", false, FileFormat::Strong},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder folder;
        const std::string path = folder.File("k.dat");
        std::vector<std::string> held;
        if (row.written) {
            KeeperSession writer(path);
            ASSERT_EQ(writer.Open("master"), OpenOutcome::NewFile);
            if (row.format == FileFormat::Classic) {
                ASSERT_TRUE(writer.SwitchProtection(FileFormat::Classic).Saved());
            }
            ASSERT_TRUE(writer.Add({"Alpha", "a", "pw", "", "", ""}).Saved());
            ASSERT_TRUE(writer.Add({"Beta", "b", "pw", "", "", ""}).Saved());
            held = {"Alpha", "Beta"};
        }
        KeeperSession session(path);
        ASSERT_EQ(session.Open("master"), row.written ? OpenOutcome::Opened : OpenOutcome::NewFile);
        const Bytes before = row.written ? ReadFileBytes(path) : Bytes();

        // An import stopped halfway: rows added, an entry replaced, refused.
        const SaveReport refused = session.Apply([](CInfoDatabase& database) {
            database.DeleteEntry("Alpha");
            EXPECT_EQ(database.AddEntry({"Alpha", "new", "pw", "", "", ""}), EntryChange::Stored);
            for (int i = 0; i < 50; ++i) {
                database.AddEntry({"Row " + std::to_string(i), "", "pw", "", "", ""});
            }
            return OperationVerdict::Refused;
        });
        ASSERT_EQ(refused.result, SaveResult::Refused);
        EXPECT_GT(session.Database().EntryCount(), 50u) << "the refused rows are in memory";

        ASSERT_TRUE(session.DropUnsaved());
        EXPECT_EQ(Descriptions(session.Database()), held);
        if (row.written) {
            EXPECT_EQ(ReadFileBytes(path), before);
            EXPECT_EQ(session.Database().FindEntry("Alpha")->UserName(), "a");
            EXPECT_FALSE(session.ChangedOnDisk());
        }
        EXPECT_EQ(session.Format(), row.format);

        // The next operation writes its own change and nothing of the refused one.
        ASSERT_TRUE(session.Add({"Gamma", "g", "pw", "", "", ""}).Saved());
        held.push_back("Gamma");
        EXPECT_EQ(FileDescriptions(path), held);
    }
}

} // namespace
