// The key that the entries' texts after their descriptions are held
// enciphered with in memory: a walk of the classic cipher (CXorStream), the
// walk of the file key for the entries read from a file (their texts stay
// as the file had them) and a random one for a database that read none.
// The descriptions are held plain (the list shows them all); every other
// text is deciphered only into a copy for the moment it is read.
//
// The walk itself is held sealed (SealedSecret) and is in the clear only
// while a Use of it lives: one read, one change of an entry, a load or a
// save, or many of them under one Use (an import, a merge, an export),
// which then cost one unsealing.
#pragma once

#include "database/xor_key.h"
#include "sealed_secret.h"

#include <optional>

class EntryTextKey {
  public:
    EntryTextKey() = default;
    EntryTextKey(const EntryTextKey&) = delete;
    EntryTextKey& operator=(const EntryTextKey&) = delete;
    ~EntryTextKey() { Wipe(); }

    // Holds `walk` sealed (SealedSecret::Keep) in place of the walk held
    // before.
    void Take(const CXorStream& walk);
    // Holds a walk of random bytes: the system's random source, or where it
    // gives none, the generator that makes the classic file's keys.
    void MakeRandom();
    // True when a walk is held.
    bool Held() const { return m_bHeld; }
    // Forgets the walk: its sealed bytes and any clear copy are cleared
    // (a Use alive then is no longer ok()).
    void Wipe();

    // The walk in the clear while it lives. The first Use unseals it; the
    // last one to go clears the clear copy. A walk taken or made while Uses
    // live is at once theirs.
    class Use {
      public:
        explicit Use(const EntryTextKey& key);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // False when no walk is held, or it did not unseal.
        bool ok() const { return m_key.m_open.has_value(); }
        // The walk; only when ok().
        const CXorStream& Stream() const { return *m_key.m_open; }

      private:
        const EntryTextKey& m_key;
    };

  private:
    friend class InfoDatabaseProbe; // the tests' look at the sealed bytes
    // Puts the held walk in the clear for the Uses alive.
    void OpenForUses() const;

    SealedSecret m_sealed;
    bool m_bHeld = false;
    // The clear walk while Uses live (cleared when it goes), and how many.
    mutable std::optional<CXorStream> m_open;
    mutable int m_nUses = 0;
};
