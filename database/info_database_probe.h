// Read access to what the database keeps to itself: the header fields of the
// file last read or written and the keys. For the tests and the fuzzer only;
// the program never needs it.
#pragma once

#include "database/info_database.h"

class InfoDatabaseProbe {
  public:
    explicit InfoDatabaseProbe(const CInfoDatabase& database) : m_database(database) {}

    std::uint16_t Version() const { return m_database.m_nVersion; }
    std::uint32_t Reserved() const { return m_database.m_nReserved; }
    const CountedString& FileKey() const { return m_database.m_fileKey; }
    const CountedString& MasterPassword() const { return m_database.m_masterPassword; }
    const CountedString& Verification() const { return m_database.m_verification; }
    // The strong file's key (derived is false when none is held).
    const StrongKey& StrongFileKey() const { return m_database.m_strongKey; }

    // The memory that holds an entry's texts, all of it.
    static std::span<const unsigned char> Storage(const CInfoEntry& entry) {
        return {entry.m_pRecord, entry.m_nRecordLength};
    }

  private:
    const CInfoDatabase& m_database;
};

inline InfoDatabaseProbe Probe(const CInfoDatabase& database) {
    return InfoDatabaseProbe(database);
}
