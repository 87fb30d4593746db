#include "sealed_secret.h"

#include "memory_seal.h"
#include "secure_zero.h"
#include "strong_crypto.h"
#include "system_random.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The key of this run, made from the system's random source at the first
// seal and handed to the library at once (its bytes are then cleared here);
// never written anywhere. Not made when the system gave no random bytes:
// nothing is then sealed.
// Every seal takes a nonce of its own: the run's random first four bytes,
// then a count of the seals, which never repeats within the run.
struct ProcessKey {
    std::unique_ptr<Aes256GcmKey> key;
    std::array<unsigned char, 4> nonceStart{};
    mutable std::atomic<std::uint64_t> seals{0};

    bool Made() const { return key && key->Ready(); }
    void NextNonce(std::span<unsigned char> nonce) const {
        const std::uint64_t count = seals.fetch_add(1) + 1;
        std::memcpy(nonce.data(), nonceStart.data(), nonceStart.size());
        for (std::size_t i = 0; i < 8; ++i)
            nonce[nonceStart.size() + i] = static_cast<unsigned char>(count >> (8 * i));
    }
};

// Made once and kept to the end of the run (never destroyed: the library may
// be shut down before this file's statics are).
const ProcessKey& TheProcessKey() {
    static const ProcessKey* const key = [] {
        auto* made = new ProcessKey;
        std::array<unsigned char, kAes256KeyLength> bytes{};
        if (FillSystemRandom(bytes.data(), bytes.size()) &&
            FillSystemRandom(made->nonceStart.data(), made->nonceStart.size()))
            made->key = std::make_unique<Aes256GcmKey>(bytes);
        SecureZero(bytes.data(), bytes.size());
        return made;
    }();
    return *key;
}

} // namespace

std::size_t ProcessKeySealedLength(std::size_t size) {
    return kGcmNonceLength + size + kGcmTagLength;
}

bool SealWithProcessKey(std::span<const unsigned char> clear, std::span<unsigned char> sealed) {
    const ProcessKey& key = TheProcessKey();
    const bool ready = key.Made() && sealed.size() == ProcessKeySealedLength(clear.size());
    if (ready)
        key.NextNonce(sealed.first(kGcmNonceLength));
    const bool done = ready && key.key->Seal(sealed.first(kGcmNonceLength), {}, clear,
                                             sealed.subspan(kGcmNonceLength, clear.size()),
                                             sealed.last(kGcmTagLength));
    if (!done)
        SecureZero(sealed.data(), sealed.size());
    return done;
}

bool OpenWithProcessKey(std::span<const unsigned char> sealed, std::span<unsigned char> clear) {
    const ProcessKey& key = TheProcessKey();
    const bool done = key.Made() && sealed.size() == ProcessKeySealedLength(clear.size()) &&
                      key.key->Open(sealed.first(kGcmNonceLength), {},
                                    sealed.subspan(kGcmNonceLength, clear.size()),
                                    sealed.last(kGcmTagLength), clear);
    if (!done)
        SecureZero(clear.data(), clear.size());
    return done;
}

SealedSecret::Opened::Opened(Opened&& other) noexcept
    : m_clear(std::move(other.m_clear)), m_size(std::exchange(other.m_size, 0)),
      m_ok(std::exchange(other.m_ok, false)) {
    other.Wipe();
}

SealedSecret::Opened& SealedSecret::Opened::operator=(Opened&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_clear = std::move(other.m_clear);
        m_size = std::exchange(other.m_size, 0);
        m_ok = std::exchange(other.m_ok, false);
    }
    return *this;
}

void SealedSecret::Opened::Wipe() noexcept {
    SecureZero(m_clear.data(), m_clear.size());
    m_clear.clear();
    m_size = 0;
    m_ok = false;
}

SealedSecret::SealedSecret(SealedSecret&& other) noexcept
    : m_sealed(std::move(other.m_sealed)), m_size(std::exchange(other.m_size, 0)),
      m_bInTheClear(std::exchange(other.m_bInTheClear, false)) {
    other.Wipe();
}

SealedSecret& SealedSecret::operator=(SealedSecret&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_sealed = std::move(other.m_sealed);
        m_size = std::exchange(other.m_size, 0);
        m_bInTheClear = std::exchange(other.m_bInTheClear, false);
        other.Wipe();
    }
    return *this;
}

bool SealedSecret::Seal(std::span<const unsigned char> clear) {
    Wipe();
    if (clear.empty())
        return true;
    m_sealed.resize(SealedLength(clear.size()));
    if (!SealMemory(clear, m_sealed)) {
        Wipe();
        return false;
    }
    m_size = clear.size();
    return true;
}

void SealedSecret::Keep(std::span<const unsigned char> clear) {
    if (Seal(clear))
        return;
    m_sealed.assign(clear.begin(), clear.end());
    m_size = clear.size();
    m_bInTheClear = true;
}

SealedSecret::Opened SealedSecret::Open() const {
    Opened view;
    if (m_size == 0) {
        view.m_ok = true;
        return view;
    }
    if (m_bInTheClear) {
        view.m_clear.assign(m_sealed.begin(), m_sealed.end());
        view.m_size = m_size;
        view.m_ok = true;
        return view;
    }
    view.m_clear.resize(OpenedLength(m_size));
    if (OpenMemory(m_sealed, view.m_clear)) {
        view.m_size = m_size;
        view.m_ok = true;
    } else {
        view.Wipe();
    }
    return view;
}

void SealedSecret::Wipe() noexcept {
    SecureZero(m_sealed.data(), m_sealed.size());
    m_sealed.clear();
    m_size = 0;
    m_bInTheClear = false;
}

bool SealedSecret::SealsBySystem() {
    return MemorySealedBySystem();
}
