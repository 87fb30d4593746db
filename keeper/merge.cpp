#include "keeper/merge.h"

#include "keeper/entry_rules.h"

#include <algorithm>

namespace {

using TextIndex = CInfoEntry::TextIndex;

bool SameTexts(const CInfoEntry& a, const CInfoEntry& b) {
    for (int text = CInfoEntry::kUserName; text < CInfoEntry::kTextCount; ++text) {
        if (a.Text(static_cast<TextIndex>(text)) != b.Text(static_cast<TextIndex>(text))) {
            return false;
        }
    }
    return true;
}

// Adds an entry with `entry`'s texts under `description`; the deciphered
// copies go once it is added.
void AddCopy(CInfoDatabase& into, const CInfoEntry& entry, std::string_view description) {
    const EntryTextCopies copies(entry);
    EntryTexts texts = copies.View();
    texts.description = description;
    into.AddEntry(texts);
}

// `base` + `suffix`, `base` cut so that the whole fits the description field.
std::string Fitted(std::string_view base, const std::string& suffix) {
    const std::size_t limit = RuleOf(EntryField::Description).maxLength;
    const std::size_t room = limit > suffix.size() ? limit - suffix.size() : 0;
    return std::string(base.substr(0, std::min(base.size(), room))) + suffix;
}

// "<description> (from <origin>)", then with " (2)", ...: the first that is
// free, or the one that holds `entry`'s texts already (from an earlier merge
// of the same copy); `found` tells which.
std::string KeptDescription(const CInfoDatabase& into, const CInfoEntry& entry,
                            std::string_view description, std::string_view origin, bool& found) {
    const std::string from = " (from " + std::string(origin) + ")";
    for (int number = 1;; ++number) {
        const std::string suffix = number == 1 ? from : from + " (" + std::to_string(number) + ")";
        std::string candidate = Fitted(description, suffix);
        const CInfoEntry* held = into.FindEntry(candidate);
        if (held == nullptr || SameTexts(*held, entry)) {
            found = held != nullptr;
            return candidate;
        }
    }
}

// The description under which an earlier merge (of this copy or another)
// kept an entry with `entry`'s texts beside `description`: "<description>
// (from ...)", perhaps shortened; none when no such entry is held.
std::optional<std::string> KeptEarlier(const CInfoDatabase& into, const CInfoEntry& entry,
                                       std::string_view description) {
    std::optional<std::string> earlier;
    into.ForEachDescription([&](std::string_view held) {
        const std::size_t from = held.rfind(" (from ");
        if (earlier || from == std::string_view::npos || from == 0 ||
            !description.starts_with(held.substr(0, from))) {
            return;
        }
        // The base is the whole description unless the whole did not fit.
        if (from != description.size() && held.size() < RuleOf(EntryField::Description).maxLength) {
            return;
        }
        const CInfoEntry* kept = into.FindEntry(held);
        if (kept != nullptr && SameTexts(*kept, entry)) {
            earlier = std::string(held);
        }
    });
    return earlier;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD" with digits where they belong.
bool IsDashedDate(std::string_view text) {
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
           AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2));
}

// The part of `name` between `stem` and `extension`, if it has both.
std::optional<std::string_view> Between(std::string_view name, std::string_view stem,
                                        std::string_view extension) {
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) ||
        !name.ends_with(extension)) {
        return std::nullopt;
    }
    return name.substr(stem.size(), name.size() - stem.size() - extension.size());
}

} // namespace

void MergeEntries(const CInfoDatabase& other, std::string_view origin, CInfoDatabase& into,
                  MergeReport& report) {
    // Every entry is compared and copied: each database's text key is
    // unsealed once for all of them.
    const auto otherTexts = other.KeepTextsOpen();
    const auto intoTexts = into.KeepTextsOpen();
    other.ForEachDescription([&](std::string_view shown) {
        const CInfoEntry* entry = other.FindEntry(shown);
        if (entry == nullptr) {
            return;
        }
        const std::string_view description = entry->DescriptionView();
        const CInfoEntry* held = into.FindEntry(description);
        if (held == nullptr) {
            AddCopy(into, *entry, description);
            ++report.added;
            return;
        }
        if (SameTexts(*held, *entry) && held->DescriptionView() == description) {
            ++report.same;
            return;
        }
        // The same change in a second copy (of another day, say) adds
        // nothing: it is held already beside the entry.
        if (std::optional<std::string> earlier = KeptEarlier(into, *entry, description)) {
            ++report.same;
            report.keptBefore.emplace_back(std::string(description), std::move(*earlier));
            return;
        }
        bool found = false;
        std::string kept = KeptDescription(into, *entry, description, origin, found);
        if (found) {
            ++report.same;
            report.keptBefore.emplace_back(std::string(description), std::move(kept));
            return;
        }
        AddCopy(into, *entry, kept);
        report.keptBoth.emplace_back(std::string(description), std::move(kept));
    });
}

bool HoldsMerged(const CInfoDatabase& database, const CInfoDatabase& other,
                 const MergeReport& report) {
    bool holds = true;
    const auto otherTexts = other.KeepTextsOpen();
    const auto heldTexts = database.KeepTextsOpen();
    other.ForEachDescription([&](std::string_view shown) {
        const CInfoEntry* entry = other.FindEntry(shown);
        if (entry == nullptr) {
            return;
        }
        const std::string_view description = entry->DescriptionView();
        std::string_view under = description;
        for (const auto* kept : {&report.keptBoth, &report.keptBefore}) {
            for (const auto& [from, to] : *kept) {
                if (from == description) {
                    under = to;
                }
            }
        }
        const CInfoEntry* held = database.FindEntry(under);
        if (held == nullptr || !SameTexts(*held, *entry)) {
            holds = false;
        }
    });
    return holds;
}

std::optional<std::string> ConflictCopyDate(std::string_view name, std::string_view stem,
                                            std::string_view extension) {
    const std::optional<std::string_view> middle = Between(name, stem, extension);
    if (!middle) {
        return std::nullopt;
    }
    const std::string_view m = *middle;
    // .sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX
    constexpr std::string_view kSyncthing = ".sync-conflict-";
    if (m.starts_with(kSyncthing) && m.size() == kSyncthing.size() + 8 + 1 + 6 + 1 + 7) {
        const std::string_view rest = m.substr(kSyncthing.size());
        const std::string_view device = rest.substr(16);
        const bool deviceOk = std::all_of(device.begin(), device.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (AllDigits(rest.substr(0, 8)) && rest[8] == '-' && AllDigits(rest.substr(9, 6)) &&
            rest[15] == '-' && deviceOk) {
            return std::string(rest.substr(0, 4)) + "-" + std::string(rest.substr(4, 2)) + "-" +
                   std::string(rest.substr(6, 2));
        }
        return std::nullopt;
    }
    // " (conflicted copy YYYY-MM-DD HHMMSS)"
    constexpr std::string_view kNextcloud = " (conflicted copy ";
    if (m.starts_with(kNextcloud) && m.size() == kNextcloud.size() + 10 + 1 + 6 + 1) {
        const std::string_view rest = m.substr(kNextcloud.size());
        if (IsDashedDate(rest.substr(0, 10)) && rest[10] == ' ' && AllDigits(rest.substr(11, 6)) &&
            rest[17] == ')') {
            return std::string(rest.substr(0, 10));
        }
        return std::nullopt;
    }
    // " (<computer>'s conflicted copy YYYY-MM-DD)"
    constexpr std::string_view kDropbox = "'s conflicted copy ";
    const std::size_t marker = m.find(kDropbox);
    if (m.starts_with(" (") && marker != std::string_view::npos && marker > 2 &&
        m.size() == marker + kDropbox.size() + 10 + 1 && m.back() == ')') {
        const std::string_view computer = m.substr(2, marker - 2);
        const std::string_view date = m.substr(marker + kDropbox.size(), 10);
        if (computer.find_first_of("()") == std::string_view::npos && IsDashedDate(date)) {
            return std::string(date);
        }
    }
    return std::nullopt;
}

std::vector<ConflictCopy> FindConflictCopies(FileLayer& files, const std::string& path) {
    std::vector<ConflictCopy> copies;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(prefix.size());
    const std::size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = name.substr(stem.size());
    std::vector<std::string> names;
    if (!files.ListFiles(folder, names)) {
        return copies;
    }
    for (const std::string& candidate : names) {
        if (const auto date = ConflictCopyDate(candidate, stem, extension)) {
            copies.push_back({prefix + candidate, "conflict copy " + *date});
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const ConflictCopy& a, const ConflictCopy& b) { return a.path < b.path; });
    return copies;
}

bool RemoveConflictCopy(FileLayer& files, const std::string& path) {
    if (!files.Remove(path)) {
        return false;
    }
    // The copy's save lock, if a program made one; a sync program would
    // otherwise spread it.
    files.Remove(path + ".lock");
    return true;
}
