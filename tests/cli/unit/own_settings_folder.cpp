// The in-process tests of the tool read a settings file of their own: an
// empty one in a temporary folder, never the user's (natively
// $XDG_CONFIG_HOME) nor the Wine prefix's, which other tests may change
// meanwhile. Set before the first test, so before the tool's first reading
// of a setting (on Windows it looks the folders up once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

class OwnSettingsFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("keyfolio-cli-unit-settings-" + std::to_string(Process()));
        std::filesystem::remove_all(m_folder);
#ifdef _WIN32
        const std::filesystem::path roaming = m_folder / "Roaming";
        const std::filesystem::path local = m_folder / "Local";
        std::filesystem::create_directories(roaming / "Keyfolio");
        std::filesystem::create_directories(local);
        // A settings file of its own, so nothing is taken over from the
        // Windows folder's.
        std::ofstream(roaming / "Keyfolio" / "keyfolio.ini", std::ios::binary);
        SetEnvironmentVariableW(L"APPDATA", roaming.wstring().c_str());
        SetEnvironmentVariableW(L"LOCALAPPDATA", local.wstring().c_str());
#else
        std::filesystem::create_directories(m_folder / "keyfolio");
        ::setenv("XDG_CONFIG_HOME", m_folder.string().c_str(), 1);
#endif
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

  private:
    static unsigned long Process() {
#ifdef _WIN32
        return GetCurrentProcessId();
#else
        return static_cast<unsigned long>(::getpid());
#endif
    }
    std::filesystem::path m_folder;
};

[[maybe_unused]] const ::testing::Environment* const kOwnSettingsFolder =
    ::testing::AddGlobalTestEnvironment(new OwnSettingsFolder);

} // namespace
