#include "transfer/notes.h"

#include "transfer/entry_fields.h"
#include "transfer/secret.h"

namespace {

// Where the last line of `text` (CR LF line ends) starts.
std::size_t LastLineStart(std::string_view text) {
    const std::size_t lastBreak = text.rfind("\r\n");
    return lastBreak == std::string_view::npos ? 0 : lastBreak + 2;
}

bool LastLineIsHint(std::string_view text) {
    return text.substr(LastLineStart(text)).starts_with(kHintLinePrefix);
}

} // namespace

std::string ComposeNotes(std::string_view rawComments, std::string_view hint) {
    std::string comments = WithCrLfLineEnds(rawComments);
    WipeOnExit wipeComments(comments);
    std::string notes;
    AppendWiping(notes, comments);
    if (hint.empty() && !LastLineIsHint(comments)) {
        return notes;
    }
    if (!comments.empty()) {
        AppendWiping(notes, "\r\n");
    }
    AppendWiping(notes, kHintLinePrefix);
    AppendWiping(notes, hint);
    return notes;
}

void SplitNotes(std::string_view notes, std::string& comments, std::string& hint) {
    std::string text = WithCrLfLineEnds(notes);
    WipeOnExit wipeText(text);
    const std::string_view view(text);
    const std::size_t start = LastLineStart(view);
    if (!view.substr(start).starts_with(kHintLinePrefix)) {
        comments.assign(view);
        hint.clear();
        return;
    }
    hint.assign(view.substr(start + kHintLinePrefix.size()));
    comments.assign(view.substr(0, start == 0 ? 0 : start - 2));
}
