// Secrets are cleared before their memory goes.
// 1. SecretText: every block it gives back is all zero at that moment (when
//    it grows, is assigned, is moved from, dies, and when an exception
//    leaves the function that held it); its own bytes (short texts live
//    inside the object) are cleared when it dies or is moved from.
// 2. The database clears the master password and the entries' text key (the
//    sealed bytes of both) when it dies, an entry's password when the entry
//    is deleted, when all entries go (an open, RemoveAllEntries) and when
//    the database dies; a new master password or entry password leaves none
//    of the old one's bytes behind.
// 3. The strong file's key (table): cleared when the master password
//    changes, when the file is switched to classic, when a load finds the
//    wrong password and when the database dies; a save reuses it uncleared.
// 4. ScopedWipe (table): a string's or a byte vector's whole memory, past
//    its size too, is all zero when the scope is left, normally or by an
//    exception.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/strong_file.h"
#include "database_test_support.h"
#include "scoped_wipe.h"
#include "secret_text.h"
#include "secure_zero.h"
#include "secure_zero_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class SecretMemory : public ::testing::Test {
  protected:
    // Whether [memory, memory + size) was cleared as a whole by one call.
    bool WasCleared(const void* memory, std::size_t size) const {
        return m_watch.WasCleared(memory, size);
    }
    bool AllClearedWereZero() const { return m_watch.AllClearedWereZero(); }
    SecureZeroWatch m_watch;
};

const std::string kLong(200, 'S'); // long enough for a block of its own

// 1
TEST_F(SecretMemory, SecretTextClearsWhatItGivesBack) {
    struct Row {
        const char* name;
        void (*act)(std::vector<const void*>& blocks);
    };
    const Row rows[] = {
        {"dies",
         [](std::vector<const void*>& blocks) {
             SecretText text(kLong);
             blocks.push_back(text.data());
         }},
        {"grows",
         [](std::vector<const void*>& blocks) {
             SecretText text(kLong);
             blocks.push_back(text.data());
             text.Str().append(kLong); // a bigger block; the first goes
             blocks.push_back(text.data());
         }},
        {"assigned another",
         [](std::vector<const void*>& blocks) {
             SecretText text(kLong);
             blocks.push_back(text.data());
             text = SecretText("short");
         }},
        {"moved from",
         [](std::vector<const void*>& blocks) {
             SecretText from(kLong);
             blocks.push_back(from.data());
             SecretText to(std::move(from));
             EXPECT_TRUE(from.empty());
         }},
        {"left by an exception",
         [](std::vector<const void*>& blocks) {
             try {
                 SecretText text(kLong);
                 blocks.push_back(text.data());
                 throw std::runtime_error("error path");
             } catch (const std::runtime_error&) {
             }
         }},
        {"wiped",
         [](std::vector<const void*>& blocks) {
             SecretText text(kLong);
             blocks.push_back(text.data());
             text.Wipe();
             EXPECT_TRUE(text.empty());
         }},
    };
    for (const Row& row : rows) {
        m_watch.Forget();
        std::vector<const void*> blocks;
        row.act(blocks);
        for (const void* block : blocks)
            EXPECT_TRUE(WasCleared(block, kLong.size())) << row.name;
        EXPECT_TRUE(AllClearedWereZero()) << row.name;
    }
}

TEST_F(SecretMemory, ShortSecretTextClearsItsOwnBytes) {
    alignas(SecretText) unsigned char storage[sizeof(SecretText)];
    auto* text = new (storage) SecretText("pin1");
    text->~SecretText();
    EXPECT_EQ(std::search(storage, storage + sizeof storage, "pin1", "pin1" + 4),
              storage + sizeof storage)
        << "the text is still inside the object";

    auto* from = new (storage) SecretText("pin2");
    SecretText to(std::move(*from));
    EXPECT_EQ(to, "pin2");
    EXPECT_EQ(std::search(storage, storage + sizeof storage, "pin2", "pin2" + 4),
              storage + sizeof storage)
        << "the moved-from object still holds the text";
    from->~SecretText();
}

// 2
TEST_F(SecretMemory, DatabaseClearsItsSecrets) {
    struct Row {
        const char* name;
        // Acts on the database; returns whether it dies in the act.
        void (*act)(std::unique_ptr<CInfoDatabase>& db);
    };
    const Row rows[] = {
        {"the entry deleted", [](std::unique_ptr<CInfoDatabase>& db) { db->DeleteEntry("Bank"); }},
        {"all entries removed", [](std::unique_ptr<CInfoDatabase>& db) { db->RemoveAllEntries(); }},
        {"the database dies", [](std::unique_ptr<CInfoDatabase>& db) { db.reset(); }},
    };
    for (const Row& row : rows) {
        auto db = std::make_unique<CInfoDatabase>();
        dbtest::TakePasswordOnly(*db, "Master key 1");
        ASSERT_TRUE(db->AddEntry({"Bank", "alice", "s3cret-password", "", "", ""}) ==
                    EntryChange::Stored);
        const std::span<const unsigned char> storage =
            InfoDatabaseProbe::Storage(*db->FindEntry("Bank"));
        const std::span<const unsigned char> master = Probe(*db).SealedPassword();
        const std::span<const unsigned char> textKey = Probe(*db).SealedTextKey();
        ASSERT_FALSE(master.empty());
        ASSERT_FALSE(textKey.empty());
        m_watch.Forget();
        row.act(db);
        EXPECT_TRUE(WasCleared(storage.data(), storage.size())) << row.name << ": password";
        if (!db) {
            EXPECT_TRUE(WasCleared(master.data(), master.size())) << row.name << ": master";
            EXPECT_TRUE(WasCleared(textKey.data(), textKey.size())) << row.name << ": text key";
        }
        EXPECT_TRUE(AllClearedWereZero()) << row.name;
    }
}

TEST_F(SecretMemory, NewPasswordsLeaveNoneOfTheOldBytes) {
    CInfoDatabase db;
    dbtest::TakePasswordOnly(db, "a much longer master password");
    const std::span<const unsigned char> oldMaster = Probe(db).SealedPassword();
    m_watch.Forget();
    dbtest::TakePasswordOnly(db, "short");
    EXPECT_EQ(Probe(db).MasterPassword().View(), "short");
    EXPECT_TRUE(WasCleared(oldMaster.data(), oldMaster.size())) << "the old password's seal";

    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "a much longer entry password", "", "", ""}) ==
                EntryChange::Stored);
    const std::span<const unsigned char> oldStorage =
        InfoDatabaseProbe::Storage(*db.FindEntry("Bank"));
    m_watch.Forget();
    ASSERT_TRUE(db.UpdateEntry("Bank", {"Bank", "alice", "pw", "", "", ""}) == EntryChange::Stored);
    EXPECT_TRUE(WasCleared(oldStorage.data(), oldStorage.size())) << "the old texts' memory";
    EXPECT_EQ(db.FindEntry("Bank")->Text(CInfoEntry::kPassword), "pw");
}

// 3
TEST_F(SecretMemory, DatabaseClearsTheStrongKey) {
    const ScopedStrongIterationLimits fast({1000, 1000, 1000000});
    struct Row {
        const char* name;
        void (*act)(std::unique_ptr<CInfoDatabase>& db);
        bool cleared;
    };
    const Row rows[] = {
        {"a new master password",
         [](std::unique_ptr<CInfoDatabase>& db) { dbtest::TakePasswordOnly(*db, "another"); },
         true},
        {"switched to classic",
         [](std::unique_ptr<CInfoDatabase>& db) {
             ASSERT_TRUE(db->SaveInFormat(FileFormat::Classic));
         },
         true},
        {"a load under a wrong password",
         [](std::unique_ptr<CInfoDatabase>& db) {
             ASSERT_EQ(db->Open("wrong"), OpenResult::WrongPassword);
         },
         true},
        {"the database dies", [](std::unique_ptr<CInfoDatabase>& db) { db.reset(); }, true},
        {"a save", [](std::unique_ptr<CInfoDatabase>& db) { ASSERT_TRUE(db->Save()); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dbtest::TempFolder folder;
        auto db = std::make_unique<CInfoDatabase>();
        db->SetPath(folder.File("keyfolioinfo.dat"));
        ASSERT_EQ(db->Open("Master key 1"), OpenResult::Opened);
        ASSERT_TRUE(db->AddEntry({"Bank", "alice", "s3cret-password", "", "", ""}) ==
                    EntryChange::Stored);
        ASSERT_TRUE(db->SaveInFormat(FileFormat::Strong));
        ASSERT_TRUE(Probe(*db).StrongFileKey().derived);
        const std::span<const unsigned char> key = Probe(*db).SealedStrongKey();
        ASSERT_GE(key.size(), kAes256KeyLength);
        m_watch.Forget();
        row.act(db);
        EXPECT_EQ(WasCleared(key.data(), key.size()), row.cleared);
        if (db) {
            EXPECT_EQ(Probe(*db).StrongFileKey().derived, !row.cleared);
        }
        EXPECT_TRUE(AllClearedWereZero());
    }
}

// Fills a buffer that a ScopedWipe watches with a secret cut to a few bytes,
// so that most of the memory it owns lies past its size, and leaves the
// scope, normally or by an exception. Tells where the memory was.
template <class Buffer>
void LeaveWatched(bool byException, const void*& memory, std::size_t& owned) {
    try {
        Buffer buffer(kLong.begin(), kLong.end());
        ScopedWipe wipe(buffer);
        buffer.resize(4);
        memory = buffer.data();
        owned = buffer.capacity();
        if (byException)
            throw std::runtime_error("error path");
    } catch (const std::runtime_error&) {
    }
}

// 4
TEST_F(SecretMemory, ScopedWipeClearsTheWholeBuffer) {
    struct Row {
        const char* name;
        void (*leave)(bool byException, const void*& memory, std::size_t& owned);
        bool byException;
    };
    const Row rows[] = {
        {"a string left normally", &LeaveWatched<std::string>, false},
        {"a string left by an exception", &LeaveWatched<std::string>, true},
        {"a byte vector left normally", &LeaveWatched<std::vector<unsigned char>>, false},
        {"a byte vector left by an exception", &LeaveWatched<std::vector<unsigned char>>, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_watch.Forget();
        const void* memory = nullptr;
        std::size_t owned = 0;
        row.leave(row.byException, memory, owned);
        ASSERT_GE(owned, kLong.size());
        EXPECT_TRUE(WasCleared(memory, owned));
        EXPECT_TRUE(AllClearedWereZero());
    }
}

} // namespace
