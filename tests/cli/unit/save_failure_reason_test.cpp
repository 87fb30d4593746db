// Why a save would fail, as the file system tells it, for the message of a
// failed save: a missing folder, a read-only file, a folder that cannot be
// written; nothing when all looks well. (The modes are read, not tried, so
// this holds for every user, the administrator too.)
#include "cli/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(SaveFailureReason, NamesWhatTheFileSystemTells) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("keyfolio-reason-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "k.dat";
    std::ofstream(file) << "x";

    EXPECT_EQ(SaveFailureReason(file.string()), "");
    EXPECT_EQ(SaveFailureReason((folder / "missing" / "k.dat").string()),
              "its folder does not exist");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(SaveFailureReason(file.string()), "the file is read-only");
    fs::permissions(file, fs::perms::owner_all);
#ifndef _WIN32
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SaveFailureReason(file.string()), "its folder cannot be written");
    fs::permissions(folder, fs::perms::owner_all);
#endif
    fs::remove_all(folder);
}

} // namespace
