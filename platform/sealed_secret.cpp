#include "sealed_secret.h"

#include "memory_seal.h"
#include "secure_zero.h"
#include "strong_crypto.h"
#include "system_random.h"

#include <array>
#include <utility>

namespace {

// The key of this run, made from the system's random source at the first
// seal; never written anywhere. Empty (all zero, `made` false) when the
// system gave no random bytes: nothing is then sealed.
struct ProcessKey {
    std::array<unsigned char, kAes256KeyLength> bytes{};
    bool made = false;
};

const ProcessKey& TheProcessKey() {
    static const ProcessKey key = [] {
        ProcessKey made;
        made.made = FillSystemRandom(made.bytes.data(), made.bytes.size());
        if (!made.made)
            SecureZero(made.bytes.data(), made.bytes.size());
        return made;
    }();
    return key;
}

} // namespace

std::size_t ProcessKeySealedLength(std::size_t size) {
    return kGcmNonceLength + size + kGcmTagLength;
}

bool SealWithProcessKey(std::span<const unsigned char> clear, std::span<unsigned char> sealed) {
    const ProcessKey& key = TheProcessKey();
    const bool done =
        key.made && sealed.size() == ProcessKeySealedLength(clear.size()) &&
        FillSystemRandom(sealed.data(), kGcmNonceLength) &&
        SealAes256Gcm(key.bytes, sealed.first(kGcmNonceLength), {}, clear,
                      sealed.subspan(kGcmNonceLength, clear.size()), sealed.last(kGcmTagLength));
    if (!done)
        SecureZero(sealed.data(), sealed.size());
    return done;
}

bool OpenWithProcessKey(std::span<const unsigned char> sealed, std::span<unsigned char> clear) {
    const ProcessKey& key = TheProcessKey();
    const bool done = key.made && sealed.size() == ProcessKeySealedLength(clear.size()) &&
                      OpenAes256Gcm(key.bytes, sealed.first(kGcmNonceLength), {},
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
    : m_sealed(std::move(other.m_sealed)), m_size(std::exchange(other.m_size, 0)) {
    other.Wipe();
}

SealedSecret& SealedSecret::operator=(SealedSecret&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_sealed = std::move(other.m_sealed);
        m_size = std::exchange(other.m_size, 0);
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

SealedSecret::Opened SealedSecret::Open() const {
    Opened view;
    if (m_size == 0) {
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
}

bool SealedSecret::SealsBySystem() {
    return MemorySealedBySystem();
}
