// The format the real main window writes its database file in.
// 1. A new file: nothing is written at the login; the first save writes a
//    strong file, format 2, whose header names Argon2id at the program's own
//    cost for new keys (64 MiB, 3 passes, 4 lanes); it opens under the
//    master password with the saved entry, and under no other. A second
//    save keeps the header's salt and cost.
// 2. A classic fixture opens with its entries; a save writes it classic
//    again: not strong, its header as before (version, reserved word), the
//    count one more, and it opens as a classic file with every entry.
#include "workflow_support.h"

#include "database/strong_file.h"

#include <string>
#include <vector>

using namespace workflow_test;

namespace {

using FileFormatTest = WorkflowTest;

std::uint32_t Word(const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// 1
TEST_F(FileFormatTest, ANewFileIsStrongWithTheProgramsOwnKeyCost) {
    // The program's own cost, whatever another test set.
    const ScopedStrongArgon2idLimits production(kStrongArgon2idLimits);
    Open(LoginWith({"Secret"}));
    ASSERT_FALSE(Closed());
    EXPECT_FALSE(FileExists(Path()));
    EXPECT_EQ(Dlg().m_session.Format(), FileFormat::Strong);

    ui_test::Type(Hwnd(), IDC_DESCRIPTION, kBank.description);
    ui_test::Type(Hwnd(), IDC_USER_NAME, kBank.texts.user);
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(m_boxes.Ids().empty());

    const std::vector<unsigned char> bytes = ReadBytes(Path());
    ASSERT_TRUE(IsStrongFile(bytes));
    ASSERT_GE(bytes.size(), kStrongArgon2idHeaderLength + 17);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, kStrongFormatArgon2id);
    EXPECT_EQ(Word(bytes, 10), 64u * 1024u) << "memory in KiB";
    EXPECT_EQ(Word(bytes, 14), 3u) << "passes";
    EXPECT_EQ(Word(bytes, 18), 4u) << "lanes";
    StrongHeader header;
    ASSERT_TRUE(ReadStrongHeader(bytes, header));
    EXPECT_EQ(header.kdf.kdf, StrongKdf::Argon2id);

    const FileContent file = ReadFile(Path(), "Secret");
    EXPECT_TRUE(file.matches);
    EXPECT_EQ(file.entries, (std::vector<Entry>{{"Bank", {"alice"}}}));
    EXPECT_FALSE(ReadFile(Path(), "secret").matches);

    // Another save reuses the key: the same salt and cost, a new nonce.
    ui_test::Type(Hwnd(), IDC_HINT, "pet");
    ui_test::Click(Hwnd(), IDC_SAVE);
    const std::vector<unsigned char> again = ReadBytes(Path());
    ASSERT_GE(again.size(), kStrongArgon2idHeaderLength);
    EXPECT_EQ(std::vector<unsigned char>(again.begin(), again.begin() + 38),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 38));
    EXPECT_NE(std::vector<unsigned char>(again.begin() + 38, again.begin() + 50),
              std::vector<unsigned char>(bytes.begin() + 38, bytes.begin() + 50));
}

// 2
TEST_F(FileFormatTest, AClassicFileIsSavedClassicAgain) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    const std::vector<unsigned char> before = ReadBytes(Path());
    ASSERT_FALSE(IsStrongFile(before));
    Open(LoginWith({"Secret"}));
    ASSERT_FALSE(Closed());
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail"}));

    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "Shop");
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(m_boxes.Ids().empty());

    const std::vector<unsigned char> after = ReadBytes(Path());
    ASSERT_GE(after.size(), 10u);
    EXPECT_FALSE(IsStrongFile(after));
    EXPECT_EQ(after[0] | after[1] << 8, before[0] | before[1] << 8) << "version";
    EXPECT_EQ(after[0] | after[1] << 8, 256);
    EXPECT_EQ(Word(after, 2), 3u) << "entries";
    EXPECT_EQ(Word(after, 6), Word(before, 6)) << "reserved";
    CInfoDatabase reader(Path());
    ASSERT_EQ(reader.Open("Secret"), OpenResult::Opened);
    EXPECT_EQ(reader.Format(), FileFormat::Classic);
    EXPECT_EQ(EntriesOf(reader), (std::vector<Entry>{kBank, kMail, {"Shop", {}}}));
}

} // namespace
