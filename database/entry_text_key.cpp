#include "database/entry_text_key.h"

#include "secure_zero.h"
#include "system_random.h"

#include <array>

void EntryTextKey::Take(const CXorStream& walk) {
    Wipe();
    m_sealed.Keep(walk.Bytes());
    m_bHeld = true;
    if (m_nUses > 0) {
        m_open.emplace(walk.Bytes());
    }
}

void EntryTextKey::MakeRandom() {
    std::array<unsigned char, CXorStream::kLength> bytes{};
    if (!FillSystemRandom(bytes.data(), bytes.size())) {
        FillRandomBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    const CXorStream walk(bytes);
    Take(walk);
    SecureZero(bytes.data(), bytes.size());
}

void EntryTextKey::Wipe() {
    m_sealed.Wipe();
    m_bHeld = false;
    m_open.reset();
}

void EntryTextKey::OpenForUses() const {
    if (!m_bHeld) {
        return;
    }
    const SealedSecret::Opened clear = m_sealed.Open();
    if (clear.ok() && clear.size() == CXorStream::kLength) {
        m_open.emplace(
            std::span<const unsigned char, CXorStream::kLength>(clear.data(), CXorStream::kLength));
    }
}

EntryTextKey::Use::Use(const EntryTextKey& key) : m_key(key) {
    if (m_key.m_nUses++ == 0) {
        m_key.OpenForUses();
    }
}

EntryTextKey::Use::~Use() {
    if (--m_key.m_nUses == 0) {
        m_key.m_open.reset();
    }
}
