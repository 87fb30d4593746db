// The Notes column: comments plus a last line "Hint: ...", and the
// description made of a Group path and a Title.
// 1. Composing then splitting gives back the comments (their line ends as
//    CR LF) and the hint, for every shape: neither, either, both, comments
//    ending in a line break, comments whose own last line starts "Hint: ".
// 2. Splitting notes written by others: LF or CR line ends, "Hint: " only
//    on the last line counts, other spellings are comments.
// 3. The Group path's first component (the root group) is dropped; the rest
//    goes before the title.
// 4. Splitting into texts that hold others (longer, shorter, a hint where
//    the new notes have none) gives exactly the new parts, also when the
//    notes are the text split into.
#include "transfer/csv_entries.h"
#include "transfer/notes.h"

#include <gtest/gtest.h>

namespace {

// 1
TEST(Notes, ComposeThenSplitRoundTrips) {
    struct Row {
        const char* name;
        std::string comments;
        std::string hint;
        std::string notes;
    };
    const Row rows[] = {
        {"neither", "", "", ""},
        {"comments only", "one\r\ntwo", "", "one\r\ntwo"},
        {"hint only", "", "pet", "Hint: pet"},
        {"both", "one\r\ntwo", "pet", "one\r\ntwo\r\nHint: pet"},
        {"comments ending in a line break", "one\r\n", "pet", "one\r\n\r\nHint: pet"},
        {"comments whose last line looks like a hint", "a\r\nHint: b", "",
         "a\r\nHint: b\r\nHint: "},
        {"a single comment line that looks like a hint", "Hint: b", "", "Hint: b\r\nHint: "},
        {"a hint with blanks kept", "c", " spaced ", "c\r\nHint:  spaced "},
    };
    for (const Row& row : rows) {
        const std::string notes = ComposeNotes(row.comments, row.hint);
        EXPECT_EQ(notes, row.notes) << row.name;
        std::string comments, hint;
        SplitNotes(notes, comments, hint);
        EXPECT_EQ(comments, row.comments) << row.name;
        EXPECT_EQ(hint, row.hint) << row.name;
    }
}

// 2
TEST(Notes, SplitsOtherKeepersNotes) {
    struct Row {
        const char* name;
        std::string notes;
        std::string comments;
        std::string hint;
    };
    const Row rows[] = {
        {"LF line ends become CR LF", "a\nb\nHint: h", "a\r\nb", "h"},
        {"lone CR line ends", "a\rHint: h", "a", "h"},
        {"a hint line that is not the last", "Hint: h\nmore", "Hint: h\r\nmore", ""},
        {"another spelling is a comment", "a\nhint: h", "a\r\nhint: h", ""},
        {"no blank after the colon", "Hint:h", "Hint:h", ""},
    };
    for (const Row& row : rows) {
        std::string comments, hint;
        SplitNotes(row.notes, comments, hint);
        EXPECT_EQ(comments, row.comments) << row.name;
        EXPECT_EQ(hint, row.hint) << row.name;
    }
}

// 3
TEST(Notes, GroupPathBeforeTheTitle) {
    struct Row {
        const char* group;
        const char* title;
        const char* description;
    };
    const Row rows[] = {
        {"", "Bank", "Bank"},
        {"Passwords", "Bank", "Bank"},
        {"Root", "X", "X"},
        {"Passwords/Work", "Intranet", "Work/Intranet"},
        {"Passwords/Work/Mail", "Webmail", "Work/Mail/Webmail"},
        {"Root/", "X", "X"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DescriptionFromGroupAndTitle(row.group, row.title), row.description)
            << row.group << " + " << row.title;
    }
}

// 4
TEST(Notes, SplitsIntoTextsThatHeldOthers) {
    struct Row {
        const char* name;
        std::string commentsBefore;
        std::string hintBefore;
        std::string notes;
        std::string comments;
        std::string hint;
    };
    const std::string longer(300, 'o');
    const Row rows[] = {
        {"longer texts before", longer, longer, "a\r\nHint: b", "a", "b"},
        {"shorter texts before", "c", "d", longer + "\r\nHint: " + longer, longer, longer},
        {"a hint before, none now", "old comments", "old hint", "just comments", "just comments",
         ""},
        {"lone line feeds", longer, "x", "one\ntwo\nHint: three", "one\r\ntwo", "three"},
    };
    for (const Row& row : rows) {
        std::string comments = row.commentsBefore;
        std::string hint = row.hintBefore;
        SplitNotes(row.notes, comments, hint);
        EXPECT_EQ(comments, row.comments) << row.name;
        EXPECT_EQ(hint, row.hint) << row.name;
    }

    std::string text = "first\r\nsecond\r\nHint: third";
    std::string hint = "an old hint";
    SplitNotes(text, text, hint);
    EXPECT_EQ(text, "first\r\nsecond");
    EXPECT_EQ(hint, "third");
    std::string comments = "x";
    std::string same = "alone\r\nHint: h";
    SplitNotes(same, comments, same);
    EXPECT_EQ(comments, "alone");
    EXPECT_EQ(same, "h");
}

} // namespace
