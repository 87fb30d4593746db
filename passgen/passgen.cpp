#include "passgen/passgen.h"

#include <array>
#include <string_view>
#include <utility>

#include "crt_random.h"
#include "passgen/random_source.h"

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSymbols = "_!@#$%^&*()+=?<>{}[]";

// The settings as plain yes/no answers: any nonzero flag counts as ticked.
struct Wanted {
    bool upper;
    bool lower;
    bool letters;
    bool numbers;
    bool symbols;
};

// Whether an upper-case and a lower-case letter are already in place.
struct CaseMarks {
    bool upper = false;
    bool lower = false;
};

// Up to four characters drawn for one position, in the order drawn.
struct Candidates {
    std::array<char, 4> chars{};
    int count = 0;
};

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}
char ToUpper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// One draw, picking the character at (value mod size).
char Draw(RandomSource& source, std::string_view alphabet) {
    return alphabet[static_cast<std::size_t>(source.Draw()) % alphabet.size()];
}

// Draws a letter, a digit, a symbol and a second letter, each only when its
// type is wanted, in exactly that order.
Candidates DrawCandidates(RandomSource& source, const Wanted& wanted) {
    Candidates list;
    if (wanted.letters)
        list.chars[list.count++] = Draw(source, kLetters);
    if (wanted.numbers)
        list.chars[list.count++] = Draw(source, kDigits);
    if (wanted.symbols)
        list.chars[list.count++] = Draw(source, kSymbols);
    if (wanted.letters)
        list.chars[list.count++] = Draw(source, kLetters);
    return list;
}

// One more draw chooses among the candidates; made even for one.
char PickFree(RandomSource& source, const Candidates& list) {
    return list.chars[source.Draw() % list.count];
}

void MarkCase(char c, CaseMarks& marks) {
    if (IsUpper(c))
        marks.upper = true;
    else if (IsLower(c))
        marks.lower = true;
}

// A forced letter supplies whichever case is still missing, upper first.
char ForceCase(char c, CaseMarks& marks) {
    if (!IsLetter(c))
        return c;
    if (!marks.upper) {
        marks.upper = true;
        return ToUpper(c);
    }
    if (!marks.lower) {
        marks.lower = true;
        return ToLower(c);
    }
    return c;
}

char FirstCharacter(RandomSource& source, int startsWith, const Wanted& wanted, CaseMarks& marks) {
    switch (startsWith) {
    case 0: {
        const char c = Draw(source, kLetters);
        if (IsUpper(c))
            marks.upper = true;
        else
            marks.lower = true;
        return c;
    }
    case 1:
        return Draw(source, kDigits);
    case 2:
        return Draw(source, kSymbols);
    default: {
        const char c = PickFree(source, DrawCandidates(source, wanted));
        MarkCase(c, marks);
        return c;
    }
    }
}

Wanted WantedOf(const PassgenSettings& settings) {
    return {settings.Upper != 0, settings.Lower != 0, settings.Letters != 0, settings.Numbers != 0,
            settings.Symbols != 0};
}

} // namespace

PassgenResult CheckPassgenRules(const PassgenSettings& settings) {
    const Wanted wanted = WantedOf(settings);
    if (!wanted.letters && !wanted.numbers && !wanted.symbols)
        return PassgenResult::NoTypeChosen;
    if ((settings.StartsWith == 0 || wanted.letters) && !wanted.upper && !wanted.lower)
        return PassgenResult::NoCaseChosen;
    return PassgenResult::Generated;
}

// Rules, checked before anything is drawn: no Continue With type ticked gives
// NoTypeChosen; letters in the password (Start With Letter, or Letters ticked)
// without a ticked case gives NoCaseChosen. On either nothing is drawn and `password` keeps
// what it held. Otherwise the text is built from draws of `source` in this
// order:
//   - the first character: one draw from the Start With alphabet;
//   - each position 1..Length-1: candidate draws letter, digit, symbol, letter
//     (ticked types only, k of them), then, unless the position is forced,
//     one more draw that picks candidate (v mod k). The first f positions are
//     forced, f being the number of ticked types plus one when Letters and
//     both cases are ticked; forced position p takes candidate p-1 (f never
//     exceeds k, so that index is always in the list), and a forced letter
//     supplies the case not yet present, upper first;
//   - a single ticked case is then applied to every letter of the text;
//   - a swap pass exchanges each position i in 1..Length-1 with position
//     1 + (v mod (Length-1)), one draw each; position 0 never moves.
// The result replaces `password` only once it is complete, and only when the
// source did not fail (RandomFailed otherwise).
//
// Unusual settings the dialog does not pass, handled so that the text always
// has exactly Length characters (none when Length < 1) and nothing is read or
// written outside it or outside the candidate list:
//   - StartsWith other than 0, 1, 2 (no Start With kind chosen): the text
//     starts empty, never from the caller's old text, and its first character
//     is chosen like a free position: k candidate draws in the usual order,
//     then one draw for candidate (v mod k). When that character is a letter
//     it sets the case mark of its own case. The rest is as above, so the
//     password is reproducible from a seeded source like any other.
//   - Length < 1: after the rule checks, the password is the empty text and
//     nothing is drawn.
//   - Length 1..4: only as many positions as fit are filled; forced positions
//     that do not fit are simply not made.
//   - A flag other than 0 or 1 counts as ticked.
PassgenResult GeneratePassword(const PassgenSettings& settings, RandomSource& source,
                               SecretText& password) {
    if (PassgenResult rule = CheckPassgenRules(settings); rule != PassgenResult::Generated)
        return rule;
    const Wanted wanted = WantedOf(settings);

    SecretText text;
    if (settings.Length < 1) {
        password = std::move(text);
        return PassgenResult::Generated;
    }
    const auto length = static_cast<std::size_t>(settings.Length);
    text.Str().reserve(length);

    CaseMarks marks;
    text.Str().push_back(FirstCharacter(source, settings.StartsWith, wanted, marks));

    int forced = int{wanted.letters} + int{wanted.numbers} + int{wanted.symbols};
    if (wanted.letters && wanted.upper && wanted.lower)
        ++forced;

    for (std::size_t p = 1; p < length; ++p) {
        const Candidates list = DrawCandidates(source, wanted);
        char c;
        if (forced > 0) {
            --forced;
            c = ForceCase(list.chars[p - 1], marks);
        } else {
            c = PickFree(source, list);
        }
        text.Str().push_back(c);
    }

    if (wanted.upper && !wanted.lower) {
        for (char& c : text.Str())
            c = ToUpper(c);
    } else if (wanted.lower && !wanted.upper) {
        for (char& c : text.Str())
            c = ToLower(c);
    }

    const std::size_t span = length - 1;
    for (std::size_t i = 1; i < length; ++i) {
        const std::size_t j = 1 + static_cast<std::size_t>(source.Draw()) % span;
        std::swap(text[i], text[j]);
    }

    if (source.Failed())
        return PassgenResult::RandomFailed; // the text clears itself
    password = std::move(text);
    return PassgenResult::Generated;
}

PassgenResult GeneratePassword(const PassgenSettings& settings, std::uint32_t seed,
                               std::string& password) {
    if (PassgenResult rule = CheckPassgenRules(settings); rule != PassgenResult::Generated)
        return rule;
    crt::srand(seed);
    RunTimeRandomSource source;
    SecretText text;
    const PassgenResult result = GeneratePassword(settings, source, text);
    if (result == PassgenResult::Generated)
        password.assign(text.View());
    return result;
}
