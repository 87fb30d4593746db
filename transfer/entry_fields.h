// The six texts of an entry as the tool handles them (in the database's code
// page), and the checks every text passes before it is stored.
#pragma once

#include "database/info_entry.h"
#include "transfer/secret.h"
#include "keeper/entry_rules.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The fields and their limits are the window's own (keeper/entry_rules.h).
using EntryFieldInfo = EntryFieldRule;

// The six fields in the order the tool shows them.
inline const std::array<EntryFieldInfo, 6>& EntryFields() {
    return EntryFieldRules();
}

// The field called `name` ("description", "user", "password", "hint",
// "url", "comments"), or null.
const EntryFieldInfo* FindEntryField(std::string_view name);

inline const EntryFieldInfo& InfoOf(EntryField field) {
    return RuleOf(field);
}

// The start of a sentence about the field: "the " and its label, then the
// verb that agrees with the label ("the user name is", "the comments are").
std::string FieldWithVerb(const EntryFieldInfo& info, std::string_view verbForOne,
                          std::string_view verbForMany);

// An entry's six texts. Every one is overwritten when it dies.
struct EntryInput {
    SecretString description;
    SecretString userName;
    SecretString password;
    SecretString hint;
    SecretString url;
    SecretString comments;

    std::string& Text(EntryField field) {
        switch (field) {
        case EntryField::Description:
            return description.Text();
        case EntryField::UserName:
            return userName.Text();
        case EntryField::Password:
            return password.Text();
        case EntryField::Hint:
            return hint.Text();
        case EntryField::Url:
            return url.Text();
        case EntryField::Comments:
            break;
        }
        return comments.Text();
    }
    const std::string& Text(EntryField field) const {
        return const_cast<EntryInput*>(this)->Text(field);
    }
    // The six texts as the database takes them; valid while this lives.
    EntryTexts ForDatabase() const {
        return {description.Text(), userName.Text(), password.Text(),
                hint.Text(),        comments.Text(), url.Text()};
    }
};

class CInfoEntry;

// Copies the six texts of `entry`.
void CopyEntryTexts(const CInfoEntry& entry, EntryInput& texts);

// `text` with every line end (CR LF, a lone LF, a lone CR) written as CR LF,
// the way the window's multi-line comments field stores them.
std::string WithCrLfLineEnds(std::string_view text);

// True when every line end of `text` is CR LF already (no lone CR or LF):
// when WithCrLfLineEnds would give `text` back as it is.
bool HasCrLfLineEndsOnly(std::string_view text);

// Where the last line of `text` starts (after its last CR LF; 0 when it has
// one line) when every line end of it is CR LF; npos when one is not.
std::size_t LastCrLfLineStart(std::string_view text);

// Readies `texts` for the database the way the window does: the description
// loses its trailing white space, the comments' line ends become CR LF. Then
// checks them: the description is not empty, no text is longer than its
// field takes, only the comments hold line breaks, no text holds a zero
// byte. Returns the first problem as a message naming the field, or nothing.
std::optional<std::string> PrepareEntryTexts(EntryInput& texts);
