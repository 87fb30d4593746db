#include "keeper/entry_rules.h"

namespace {

constexpr std::array<EntryFieldRule, 6> kRules = {{
    {EntryField::Description, "description", "description", false, "Description", 100, false, true},
    {EntryField::UserName, "user", "user name", false, "User Name", 100, false, false},
    {EntryField::Password, "password", "password", false, "Password", 100, false, false},
    {EntryField::Hint, "hint", "hint", false, "Hint", 100, false, false},
    {EntryField::Url, "url", "URL", false, "URL", 200, false, false},
    {EntryField::Comments, "comments", "comments", true, "Comments", 200, true, false},
}};

} // namespace

const std::array<EntryFieldRule, 6>& EntryFieldRules() {
    return kRules;
}

const EntryFieldRule& RuleOf(EntryField field) {
    return kRules[static_cast<std::size_t>(field)];
}
