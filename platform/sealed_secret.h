// A secret (a master password, a file key) that stays sealed in memory: its
// clear bytes exist only inside an Opened view, for the moment they are
// used, and are wiped when the view dies. A scan of the program's memory
// finds the sealed bytes, never the secret.
//
// How it is sealed (memory_seal.h): on Windows by the system
// (CryptProtectMemory for this process only, whose key the system holds
// outside the program's memory) where the system really seals; otherwise,
// and on other systems, with AES-256-GCM under a random key made for this
// run of the program and held only in its memory (the cryptography
// library's), and a nonce of its own for every seal.
#pragma once

#include "secret_text.h"

#include <cstddef>
#include <span>
#include <vector>

class SealedSecret {
  public:
    // The clear bytes of a SealedSecret, in a buffer of their own that is
    // wiped (SecureZero) when the view dies or is moved from.
    class Opened {
      public:
        Opened() = default;
        Opened(Opened&& other) noexcept;
        Opened& operator=(Opened&& other) noexcept;
        Opened(const Opened&) = delete;
        Opened& operator=(const Opened&) = delete;
        ~Opened() { Wipe(); }

        // False when the bytes could not be unsealed (the view is then empty).
        bool ok() const { return m_ok; }
        const unsigned char* data() const { return m_clear.data(); }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        std::span<const unsigned char> Bytes() const { return {m_clear.data(), m_size}; }

        // Clears the clear bytes now and empties the view.
        void Wipe() noexcept;

      private:
        friend class SealedSecret;
        using Buffer = std::vector<unsigned char, ClearingAllocator<unsigned char>>;
        Buffer m_clear;
        std::size_t m_size = 0;
        bool m_ok = false;
    };

    SealedSecret() = default;
    SealedSecret(const SealedSecret&) = default;
    SealedSecret& operator=(const SealedSecret&) = default;
    SealedSecret(SealedSecret&& other) noexcept;
    SealedSecret& operator=(SealedSecret&& other) noexcept;
    ~SealedSecret() { Wipe(); }

    // Seals a copy of `clear` in place of what the object held. False when
    // the system could not seal it; the object is then empty. The caller
    // wipes its own copy of `clear`.
    [[nodiscard]] bool Seal(std::span<const unsigned char> clear);

    // Seals a copy of `clear` as Seal does where this process can seal; where
    // it cannot (no system sealing and no cryptography library to seal with
    // a key of its own), holds the copy as it is, in memory that is cleared
    // when it goes, so that what needs the secret still works.
    void Keep(std::span<const unsigned char> clear);
    // True when Keep held the secret as it is.
    bool HeldInTheClear() const { return m_bInTheClear; }

    // The clear bytes, for the moment of use.
    Opened Open() const;

    // Forgets the secret: the sealed bytes are cleared too.
    void Wipe() noexcept;

    // The length of the secret (not of its sealed form).
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // True when this process seals by the system (CryptProtectMemory), whose
    // sealed form of two equal secrets may be equal; false when it seals
    // with its own key, where every seal takes a new nonce, so no two seals
    // hold the same bytes.
    static bool SealsBySystem();

  private:
    friend struct SealedSecretProbe; // tests: look at the sealed bytes
    using Buffer = std::vector<unsigned char, ClearingAllocator<unsigned char>>;
    Buffer m_sealed;
    std::size_t m_size = 0;
    bool m_bInTheClear = false;
};
