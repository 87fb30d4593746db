#include "transfer/notes.h"

#include "transfer/entry_fields.h"
#include "transfer/secret.h"

#include "scoped_wipe.h"

#include <functional>

namespace {

// Where the last line of `text` (CR LF line ends) starts.
std::size_t LastLineStart(std::string_view text) {
    for (std::size_t at = text.size(); at >= 2; --at) {
        if (text[at - 1] == '\n' && text[at - 2] == '\r') {
            return at;
        }
    }
    return 0;
}

bool LastLineIsHint(std::string_view text) {
    return text.substr(LastLineStart(text)).starts_with(kHintLinePrefix);
}

// True when `text` lies in the memory that `target` owns.
bool LiesIn(std::string_view text, const std::string& target) {
    const std::less_equal<const char*> notAfter;
    return notAfter(target.data(), text.data()) &&
           notAfter(text.data(), target.data() + target.capacity());
}

// Puts `text` in the place of what `target` holds; when `target` must grow,
// the bytes it held are cleared before their memory goes.
void AssignWiping(std::string& target, std::string_view text) {
    if (text.size() > target.capacity()) {
        WipeText(target);
    }
    target.assign(text.data(), text.size());
}

} // namespace

std::string ComposeNotes(std::string_view rawComments, std::string_view hint) {
    std::string comments = WithCrLfLineEnds(rawComments);
    ScopedWipe wipeComments(comments);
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

namespace {

// SplitNotes for notes whose line ends are CR LF already, their last line
// starting at `start`.
void SplitCrLfNotes(std::string_view notes, std::size_t start, std::string& comments,
                    std::string& hint) {
    if (!notes.substr(start).starts_with(kHintLinePrefix)) {
        AssignWiping(comments, notes);
        hint.clear();
        return;
    }
    AssignWiping(hint, notes.substr(start + kHintLinePrefix.size()));
    AssignWiping(comments, notes.substr(0, start == 0 ? 0 : start - 2));
}

} // namespace

void SplitNotes(std::string_view notes, std::string& comments, std::string& hint) {
    // Notes whose line ends are CR LF already are read where they are; a
    // copy is made only to write the line ends, or when the notes lie in
    // the memory of a text they are split into.
    const std::size_t start = LastCrLfLineStart(notes);
    if (start != std::string_view::npos && !LiesIn(notes, comments) && !LiesIn(notes, hint)) {
        SplitCrLfNotes(notes, start, comments, hint);
        return;
    }
    std::string text = WithCrLfLineEnds(notes);
    ScopedWipe wipeText(text);
    SplitCrLfNotes(text, LastLineStart(text), comments, hint);
}
