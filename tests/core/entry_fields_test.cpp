// The checks every entry text passes before it is stored, and the comments'
// line ends.
// 1. A zero byte, and in every field but the comments a line break (CR or
//    LF), is found wherever it is in a text of any length up to 40 (but a
//    line break at the end of the description, which goes with its trailing
//    white space).
// 2. HasCrLfLineEndsOnly and LastCrLfLineStart agree with WithCrLfLineEnds
//    for every text of up to eight characters of a, CR and LF, also after
//    plain bytes; PrepareEntryTexts writes the comments' line ends as CR LF
//    and takes the description's trailing white space off.
// 3. Every field's label makes a sentence whose verb agrees with it (a
//    table of the sentences: "the comments are", "the user name is").
#include "transfer/entry_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 1
TEST(EntryFields, ForbiddenBytesAreFoundAnywhere) {
    for (const EntryFieldInfo& info : EntryFields()) {
        for (const char forbidden : {'\0', '\r', '\n'}) {
            for (std::size_t length = 1; length <= 40; ++length) {
                for (std::size_t at = 0; at < length; ++at) {
                    EntryInput texts;
                    texts.description.Text() = "d";
                    std::string& text = texts.Text(info.field);
                    text.assign(length, 'a');
                    text[at] = forbidden;
                    // A line break that ends the description goes with its
                    // trailing white space (leaving it empty when it is all).
                    const bool trimmedOff = info.field == EntryField::Description &&
                                            forbidden != '\0' && at + 1 == length;
                    const bool refused = forbidden == '\0' || (!info.multiLine && !trimmedOff) ||
                                         (trimmedOff && length == 1);
                    const auto problem = PrepareEntryTexts(texts);
                    ASSERT_EQ(problem.has_value(), refused)
                        << info.name << ": byte " << int(forbidden) << " at " << at << " of "
                        << length;
                    if (refused && !trimmedOff) {
                        const std::string holds =
                            info.field == EntryField::Comments
                                ? "the comments hold a "
                                : "the " + std::string(info.label) + " holds a ";
                        EXPECT_EQ(problem->rfind(holds, 0), 0u) << *problem;
                    }
                }
            }
        }
    }
}

// 2
TEST(EntryFields, LineEnds) {
    std::vector<std::string> texts = {""};
    for (std::size_t i = 0; i < texts.size() && texts[i].size() < 8; ++i) {
        for (const char c : {'a', '\r', '\n'}) {
            texts.push_back(texts[i] + c);
        }
    }
    for (const std::string& pattern : texts) {
        for (const std::string& before :
             {std::string(), std::string(5, 'x'), std::string(13, 'x')}) {
            const std::string text = before + pattern;
            const bool crLfOnly = WithCrLfLineEnds(text) == text;
            EXPECT_EQ(HasCrLfLineEndsOnly(text), crLfOnly) << testing::PrintToString(text);
            const std::size_t lastBreak = text.rfind("\r\n");
            const std::size_t lastLine = !crLfOnly
                                             ? std::string::npos
                                             : (lastBreak == std::string::npos ? 0 : lastBreak + 2);
            EXPECT_EQ(LastCrLfLineStart(text), lastLine) << testing::PrintToString(text);
        }
    }

    EntryInput input;
    input.description.Text() = "Bank \t\r\n";
    input.comments.Text() = "a\nb\rc\r\nd\n";
    ASSERT_FALSE(PrepareEntryTexts(input).has_value());
    EXPECT_EQ(input.description.Text(), "Bank");
    EXPECT_EQ(input.comments.Text(), "a\r\nb\r\nc\r\nd\r\n");
}

// 3
TEST(EntryFields, EachLabelAgreesWithItsVerb) {
    const struct {
        EntryField field;
        const char* tooLong;
        const char* zero;
        const char* lineBreak; // null: the field takes line breaks
    } sentences[] = {
        {EntryField::Description, "the description is longer than 100 characters (it has 101)",
         "the description holds a zero character",
         "the description holds a line break (only the comments have more than one line)"},
        {EntryField::UserName, "the user name is longer than 100 characters (it has 101)",
         "the user name holds a zero character",
         "the user name holds a line break (only the comments have more than one line)"},
        {EntryField::Password, "the password is longer than 100 characters (it has 101)",
         "the password holds a zero character",
         "the password holds a line break (only the comments have more than one line)"},
        {EntryField::Hint, "the hint is longer than 100 characters (it has 101)",
         "the hint holds a zero character",
         "the hint holds a line break (only the comments have more than one line)"},
        {EntryField::Url, "the URL is longer than 200 characters (it has 201)",
         "the URL holds a zero character",
         "the URL holds a line break (only the comments have more than one line)"},
        {EntryField::Comments, "the comments are longer than 200 characters (they have 201)",
         "the comments hold a zero character", nullptr},
    };
    ASSERT_EQ(std::size(sentences), EntryFields().size());
    for (const auto& row : sentences) {
        const EntryFieldInfo& info = InfoOf(row.field);
        SCOPED_TRACE(info.name);
        const auto problemWith = [&](std::string text) {
            EntryInput texts;
            texts.description.Text() = "d";
            texts.Text(row.field) = std::move(text);
            return PrepareEntryTexts(texts).value_or("(none)");
        };
        EXPECT_EQ(problemWith(std::string(info.maxLength + 1, 'x')), row.tooLong);
        EXPECT_EQ(problemWith(std::string("a\0b", 3)), row.zero);
        EXPECT_EQ(problemWith("a\nb"), row.lineBreak ? row.lineBreak : "(none)");
    }
}

} // namespace
