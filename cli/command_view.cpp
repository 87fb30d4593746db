// The commands that only read: list, search and show.
#include "cli/command.h"
#include "cli/entry_command.h"
#include "transfer/entry_fields.h"
#include "transfer/entry_list.h"
#include "cli/exit_codes.h"
#include "cli/session.h"
#include "cli/system_text.h"

#include "database/info_entry.h"
#include "keeper/entry_search.h"
#include "description_order.h"
#include "scoped_wipe.h"

#include <algorithm>

namespace {

// How much of list's output is gathered before it is written.
constexpr std::size_t kOutputPiece = 64 * 1024;

// The length is fixed, so the mask does not tell how long the hidden password is.
constexpr char kMask[] = "********";

// `text` with its CR LF line ends written as the output's line end.
std::string WithOutputLineEnds(std::string_view text) {
    std::string result;
    // While the output's line end is no longer than CR LF, the result fits here and the string
    // never moves, which would leave a piece of a password in freed memory.
    result.reserve(text.size() + 1);
    std::size_t from = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string_view::npos;
         pos = text.find("\r\n", from)) {
        result.append(text.substr(from, pos - from));
        result += OutputLineEnd();
        from = pos + 2;
    }
    result.append(text.substr(from));
    return result;
}

// A column of list --long: a tab, a backslash or a line break in the text is
// written as \t, \\ or \n, so that every line has exactly three columns.
std::string Escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            result += "\\t";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result.push_back(c);
        }
    }
    return result;
}

// The line list prints for the entry `description`: the description, and
// with `details` its user name and URL (escaped, tab-separated).
std::string ListLine(const CInfoDatabase& database, const std::string& description, bool details) {
    std::string line = CommandRun::ToUtf8(description);
    if (details) {
        const CInfoEntry* entry = database.FindEntry(description.c_str());
        line = Escaped(line);
        line += '\t';
        line += Escaped(CommandRun::ToUtf8(entry != nullptr ? entry->UserName() : ""));
        line += '\t';
        line += Escaped(CommandRun::ToUtf8(entry != nullptr ? entry->Url() : ""));
    }
    return line;
}

} // namespace

int RunList(CommandRun& run) {
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    KeeperSession& file = *opened;
    const bool details = run.arguments.Has("--long");
    // Two texts of every entry are read: the text key is unsealed once.
    const auto keepTextsOpen = file.Database().KeepTextsOpen();
    // Written in large pieces, not a line at a time.
    std::string out;
    for (const std::string& description : SortedDescriptions(file.Database())) {
        out += ListLine(file.Database(), description, details);
        out += OutputLineEnd();
        if (out.size() >= kOutputPiece) {
            run.Io().Out(out);
            out.clear();
        }
    }
    if (!out.empty()) {
        run.Io().Out(out);
    }
    return kExitOk;
}

int RunSearch(CommandRun& run) {
    // The words in the database's code page, all operands as one query.
    std::string query;
    for (const std::string& operand : run.arguments.operands) {
        std::string words;
        if (!run.ToCodePage(operand, "the words to search for", words)) {
            return kExitUsage;
        }
        query += words;
        query += ' ';
    }
    const EntryQuery wanted(query);
    if (wanted.Empty()) {
        run.Error("nothing to search for: give at least one word");
        return kExitUsage;
    }
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    const CInfoDatabase& database = opened->Database();
    std::vector<std::string> found;
    for (const CInfoEntry* entry : FindEntries(database, wanted)) {
        const std::string_view description = entry->DescriptionView();
        found.emplace_back(description.substr(0, description.find('\0')));
    }
    if (found.empty()) {
        std::string given;
        for (const std::string& operand : run.arguments.operands) {
            given += given.empty() ? operand : " " + operand;
        }
        run.Error("no entry matches '" + given + "'");
        return kExitNotFound;
    }
    SortDescriptions(found);
    const bool details = run.arguments.Has("--long");
    for (const std::string& description : found) {
        run.Print(ListLine(database, description, details));
    }
    return kExitOk;
}

int RunShow(CommandRun& run) {
    const std::optional<std::string> fieldName = run.arguments.Value("--field");
    const EntryFieldInfo* field = nullptr;
    if (fieldName) {
        field = FindEntryField(*fieldName);
        if (field == nullptr) {
            run.Error("unknown field '" + *fieldName +
                      "' (fields: description, user, password, hint, url, comments)");
            return kExitUsage;
        }
        if (run.arguments.Has("--show-password")) {
            run.Error("--show-password goes with the whole entry, not with --field");
            return kExitUsage;
        }
    }
    std::string description;
    EntryCommand opened(run);
    if (const int code = OpenEntryCommand(run, EntryWanted::Existing, description, opened)) {
        return code;
    }
    EntryInput texts;
    CopyEntryTexts(*opened.entry, texts);

    if (field != nullptr) {
        const SecretString utf8{CommandRun::ToUtf8(texts.Text(field->field))};
        SecretString output{WithOutputLineEnds(utf8.Text())};
        AppendWiping(output.Text(), OutputLineEnd());
        run.Io().Out(output.Text());
        return kExitOk;
    }
    const bool showPassword = run.arguments.Has("--show-password");
    const char* const labels[] = {"Description: ", "User name:   ", "Password:    ",
                                  "Hint:        ", "URL:         ", "Comments:    "};
    std::string output;
    ScopedWipe wipe(output);
    for (const EntryFieldInfo& info : EntryFields()) {
        std::string value;
        ScopedWipe wipeValue(value);
        if (info.field == EntryField::Password && !showPassword) {
            value = texts.password.Text().empty() ? "" : kMask;
        } else {
            value = CommandRun::ToUtf8(texts.Text(info.field));
        }
        // Lines after the first line up under it.
        std::string indented;
        ScopedWipe wipeIndented(indented);
        const std::string continuation = std::string(OutputLineEnd()) + "             ";
        std::size_t from = 0;
        for (std::size_t pos = value.find("\r\n"); pos != std::string::npos;
             pos = value.find("\r\n", from)) {
            AppendWiping(indented, std::string_view(value).substr(from, pos - from));
            AppendWiping(indented, continuation);
            from = pos + 2;
        }
        AppendWiping(indented, std::string_view(value).substr(from));
        AppendWiping(output, labels[static_cast<std::size_t>(info.field)]);
        AppendWiping(output, indented);
        AppendWiping(output, OutputLineEnd());
    }
    run.Io().Out(output);
    return kExitOk;
}
