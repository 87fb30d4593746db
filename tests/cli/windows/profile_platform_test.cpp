// The settings reading of the native build held against Windows itself:
// for every row of the shared tables, GetPrivateProfileIntA on a real file
// gives what ProfileInt gives for the same text.
// 1. Every odd value of a key.
// 2. Every shape of sections and keys.
// 3. Every odd text, read by GetPrivateProfileStringA into 256 characters as
//    the settings file's texts are read.
#include "profile_value_rows.h"

#include "cli/profile_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PlatformProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        m_path = std::string(folder) + "keyfolio-cli-profile-test.ini";
    }
    void TearDown() override {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());
        DeleteFileA(m_path.c_str());
    }
    // The platform's reading of `key` in `section` of a file holding `content`.
    void Write(const std::string& content) {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str()); // no cache
        std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
        file << content;
    }
    int PlatformReads(const std::string& content, const char* section, const char* key,
                      int defaultValue) {
        Write(content);
        return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_path.c_str()));
    }
    std::string PlatformReadsText(const std::string& content, const char* section, const char* key,
                                  const char* defaultValue) {
        Write(content);
        char text[256] = {};
        const DWORD length =
            GetPrivateProfileStringA(section, key, defaultValue, text, 256, m_path.c_str());
        return std::string(text, length);
    }
    std::string m_path;
};

// 1
TEST_F(PlatformProfile, ValuesAsTheSystemReadsThem) {
    for (const ProfileValueRow& row : ProfileValueRows()) {
        const std::string content = "[S]\r\nk=" + row.value + "\r\n";
        EXPECT_EQ(ProfileInt(content, "S", "k", 42), PlatformReads(content, "S", "k", 42))
            << row.name << ": '" << row.value << "'";
    }
}

// 2
TEST_F(PlatformProfile, LookupAsTheSystemDoes) {
    for (const ProfileLookupRow& row : ProfileLookupRows()) {
        EXPECT_EQ(ProfileInt(row.content, "Passgen", "Length", 8),
                  PlatformReads(row.content, "Passgen", "Length", 8))
            << row.name;
    }
}

// 3
TEST_F(PlatformProfile, TextsAsTheSystemReadsThem) {
    for (const ProfileTextRow& row : ProfileTextRows()) {
        const std::string content = "[S]\r\n" + row.line + "\r\n";
        EXPECT_EQ(ProfileText(content, "S", "k", "dflt"),
                  PlatformReadsText(content, "S", "k", "dflt"))
            << row.name;
    }
}

} // namespace
