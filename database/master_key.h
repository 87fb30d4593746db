// The master key of a database file: the bytes of its master password and,
// once derived, a strong file's key with its salt and parameters. Both are
// held sealed (SealedSecret) while not in use and are in the clear only in
// the views that OpenPassword and StrongKey::OpenKey give, for the moment a
// read, a save or a check needs them. The database holds it; the keeper
// session hands it on whole (copied as sealed) when it reads the file again,
// so no other copy of the password is kept, in the window or in
// keyfolio-cli.
#pragma once

#include "database/strong_file.h"
#include "sealed_secret.h"

#include <cstddef>
#include <string_view>

class MasterKey {
  public:
    // The most bytes of a master password that a database file holds.
    static constexpr std::size_t kMaxPasswordLength = 255;

    MasterKey() = default;
    MasterKey(const MasterKey&) = delete;
    MasterKey& operator=(const MasterKey&) = delete;
    ~MasterKey() { Wipe(); }

    // Seals the bytes of `password` up to its first zero byte (at most
    // kMaxPasswordLength: a longer one keeps its first ones) as the master
    // password (SealedSecret::Keep: held as they are where this process can
    // seal nothing); a derived key held before is forgotten.
    void SetPassword(std::string_view password);

    // The master password's clear bytes while the view lives; not ok() when
    // the sealed bytes do not unseal, so that nothing is then read or
    // written under another password than the one given.
    SealedSecret::Opened OpenPassword() const { return m_password.Open(); }
    std::size_t PasswordLength() const { return m_password.size(); }

    // True when `password` is the master password, compared byte for byte
    // in a time that tells nothing of where the two part.
    bool IsPassword(std::string_view password) const;

    // The strong file's key derived from the password (derived is false
    // when none is held).
    StrongKey& Strong() { return m_strong; }
    const StrongKey& Strong() const { return m_strong; }

    // Replaces this key with a copy of `other` (sealed as it is).
    void CopyFrom(const MasterKey& other);
    // The same for the password alone; no strong key is held then.
    void CopyPasswordFrom(const MasterKey& other);
    // Takes over `other`'s password and key; `other` is wiped.
    void TakeFrom(MasterKey& other);
    // Forgets the password and the key; their sealed bytes are cleared. An
    // empty password is then held.
    void Wipe();

  private:
    friend class InfoDatabaseProbe; // the tests' look at the sealed bytes
    SealedSecret m_password;
    StrongKey m_strong;
};
