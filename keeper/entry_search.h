// Finding entries by any words of their texts: what the window's Find
// dialog and keyfolio-cli's search both match with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CInfoDatabase;
class CInfoEntry;

// The words of a search, each to be found, letter case aside, in one of the
// texts of an entry that a search reads: its description, user name, URL,
// hint or comments, never its password.
class EntryQuery {
  public:
    // The words of `query` (bytes of the database's code page): the runs
    // between blanks (spaces, tabs, line ends), each lower-cased by the
    // active code page; a word given twice counts once.
    explicit EntryQuery(std::string_view query);

    // True when `query` had no word (it was empty or all blanks): such a
    // query matches no entry.
    bool Empty() const { return m_words.empty(); }
    const std::vector<std::string>& Words() const { return m_words; }

    // True when every word occurs within one of the entry's searched texts
    // (the words may be in different texts). Reads the texts without
    // deciphering the entry's record where it lies, and wipes the copy it
    // lower-cases them in. False for an empty query.
    bool Matches(const CInfoEntry& entry) const;

  private:
    std::vector<std::string> m_words;
};

// Every entry of `database` that `query` matches, in the database's order
// (the order of the lower-cased descriptions); none for an empty query. The
// entries are valid as the ones CInfoDatabase::FindEntry gives.
std::vector<const CInfoEntry*> FindEntries(const CInfoDatabase& database, const EntryQuery& query);
