#include "transfer/entry_fields.h"

#include "database/info_entry.h"

const EntryFieldInfo* FindEntryField(std::string_view name) {
    for (const EntryFieldInfo& info : EntryFields()) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

std::string& EntryInput::Text(EntryField field) {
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

const std::string& EntryInput::Text(EntryField field) const {
    return const_cast<EntryInput*>(this)->Text(field);
}

void CopyEntryTexts(const CInfoEntry& entry, EntryInput& texts) {
    const auto copy = [&entry](CInfoEntry::TextIndex from, SecretString& to) {
        WipeText(to.Text());
        to.Text().assign(entry.Text(from));
    };
    copy(CInfoEntry::kDescription, texts.description);
    copy(CInfoEntry::kUserName, texts.userName);
    copy(CInfoEntry::kPassword, texts.password);
    copy(CInfoEntry::kHint, texts.hint);
    copy(CInfoEntry::kUrl, texts.url);
    copy(CInfoEntry::kComments, texts.comments);
}

std::string WithCrLfLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

std::optional<std::string> PrepareEntryTexts(EntryInput& texts) {
    std::string& description = texts.description.Text();
    description.erase(TrimmedLength(description));
    std::string& comments = texts.comments.Text();
    std::string normalized = WithCrLfLineEnds(comments);
    WipeText(comments);
    comments.swap(normalized);

    if (description.empty()) {
        return std::string("the description is empty");
    }
    for (const EntryFieldInfo& info : EntryFields()) {
        const std::string& text = texts.Text(info.field);
        if (text.find('\0') != std::string::npos) {
            return "the " + std::string(info.label) + " holds a zero character";
        }
        if (!info.multiLine && text.find_first_of("\r\n") != std::string::npos) {
            return "the " + std::string(info.label) + " holds a line break (only the comments " +
                   "have more than one line)";
        }
        if (text.size() > info.maxLength) {
            return "the " + std::string(info.label) + " is longer than " +
                   std::to_string(info.maxLength) + " characters (it has " +
                   std::to_string(text.size()) + ")";
        }
    }
    return std::nullopt;
}
