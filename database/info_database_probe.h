// Read access to what the database keeps to itself: the header fields of the
// file last read or written and the keys. For the tests and the fuzzer only;
// the program never needs it.
#pragma once

#include "database/info_database.h"
#include "database/entry_index.h"
#include "sealed_secret_probe.h"

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

class InfoDatabaseProbe {
  public:
    explicit InfoDatabaseProbe(const CInfoDatabase& database) : m_database(database) {}

    std::uint16_t Version() const { return m_database.m_nVersion; }
    std::uint32_t Reserved() const { return m_database.m_nReserved; }
    const CountedString& Verification() const { return m_database.m_verification; }
    // The master password, unsealed into a copy for the test.
    CountedString MasterPassword() const {
        CountedString copy;
        const SealedSecret::Opened clear = m_database.m_key.OpenPassword();
        copy.length = static_cast<unsigned char>(clear.size());
        if (clear.size() > 0)
            std::memcpy(copy.text, clear.data(), clear.size());
        return copy;
    }
    // The strong file's key (derived is false when none is held), and its
    // bytes unsealed.
    const StrongKey& StrongFileKey() const { return m_database.m_key.Strong(); }
    std::vector<unsigned char> StrongKeyBytes() const {
        const SealedSecret::Opened clear = m_database.m_key.Strong().OpenKey();
        if (clear.empty())
            return {};
        return {clear.data(), clear.data() + clear.size()};
    }
    // The sealed forms of the master password and of the strong key, as
    // they lie in memory.
    std::span<const unsigned char> SealedPassword() const {
        return Sealed(m_database.m_key.m_password);
    }
    std::span<const unsigned char> SealedStrongKey() const {
        return Sealed(m_database.m_key.Strong().sealedKey);
    }
    std::span<const unsigned char> SealedTextKey() const {
        return Sealed(m_database.m_entries->TextKey().m_sealed);
    }
    // The entry text key: whether one is held, and its walk unsealed.
    bool TextKeyHeld() const { return m_database.m_entries->TextKey().Held(); }
    std::vector<unsigned char> TextKeyWalk() const {
        const EntryTextKey::Use key(m_database.m_entries->TextKey());
        if (!key.ok())
            return {};
        const auto walk = key.Stream().Bytes();
        return {walk.begin(), walk.end()};
    }

    // The file key of the classic content `file` (a classic file, or the
    // content of a strong one) written under `masterPassword`, deciphered;
    // empty when the content is too short to hold it.
    static std::vector<unsigned char> PlainFileKey(std::span<const unsigned char> file,
                                                   std::string_view masterPassword) {
        constexpr std::size_t kKeyAt = 2 + 4 + 4;
        if (file.size() <= kKeyAt || file.size() < kKeyAt + 1 + file[kKeyAt])
            return {};
        std::vector<unsigned char> key(file.begin() + kKeyAt + 1,
                                       file.begin() + kKeyAt + 1 + file[kKeyAt]);
        if (!masterPassword.empty()) {
            const CXorKey walk{reinterpret_cast<const unsigned char*>(masterPassword.data()),
                               static_cast<int>(masterPassword.size())};
            walk.Apply(key.data(), static_cast<unsigned>(key.size()));
        }
        return key;
    }

    // The memory that holds an entry's texts, all of it.
    static std::span<const unsigned char> Storage(const CInfoEntry& entry) {
        return {entry.m_pRecord, entry.m_nRecordLength};
    }

  private:
    static std::span<const unsigned char> Sealed(const SealedSecret& secret);

    const CInfoDatabase& m_database;
};

inline std::span<const unsigned char> InfoDatabaseProbe::Sealed(const SealedSecret& secret) {
    const auto& bytes = SealedSecretProbe::Storage(secret);
    return {bytes.data(), bytes.size()};
}

inline InfoDatabaseProbe Probe(const CInfoDatabase& database) {
    return InfoDatabaseProbe(database);
}
