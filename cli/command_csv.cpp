// export and import: the whole database as a CSV file and back.
#include "cli/command.h"
#include "transfer/csv_entries.h"
#include "transfer/csv_file_text.h"
#include "transfer/import_summary.h"
#include "cli/exit_codes.h"
#include "cli/import_progress.h"
#include "cli/session.h"
#include "code_page.h"
#include "cli/system_text.h"

#include "file_layer.h"
#include "scoped_wipe.h"
#include "database/safe_file_write.h"

#include <span>

namespace {

// The --csv path in the system's form. Returns 0 or the exit code.
int CsvPath(CommandRun& run, std::string& path) {
    // A missing option and an empty value are refused alike. Both callers read --csv again without
    // testing it, which relies on this check.
    const std::optional<std::string> given = run.arguments.Value("--csv");
    if (!given || given->empty()) {
        run.Error("give the CSV file with --csv FILE");
        return kExitUsage;
    }
    if (!SystemPath(*given, path)) {
        run.Error("the CSV path cannot be written in the system's code page: " + *given);
        return kExitUsage;
    }
    return kExitOk;
}

constexpr char kInterruptedText[] = "import stopped by Ctrl+C; nothing imported";

// A view, not a copy: `text` must outlive the span and stay unchanged while it is used.
std::span<const unsigned char> BytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Why `shown` cannot be imported: "in.csv line 3: ..." or "in.csv: it is
// not a CSV file ...".
std::string NotImportedText(const std::string& shown, const CsvError& error) {
    return shown + (error.line == 0 ? ": " : " ") + CsvErrorText(error) + "; nothing imported";
}

// The words are matched exactly, so "Skip" is refused, and `policy` keeps its value then. Refuse
// has no word of its own: it is what RunImport starts with when the option is absent.
bool ParsePolicy(const std::string& text, DuplicatePolicy& policy) {
    if (text == "skip") {
        policy = DuplicatePolicy::Skip;
    } else if (text == "replace") {
        policy = DuplicatePolicy::Replace;
    } else if (text == "rename") {
        policy = DuplicatePolicy::Rename;
    } else {
        return false;
    }
    return true;
}

} // namespace

// export --csv -: the CSV on standard output, for a pipe.
int ExportToStandardOutput(CommandRun& run) {
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    SecretString csv;
    std::string error;
    if (!ExportEntriesCsv(opened->Database(), csv.Text(), error)) {
        run.Error(error);
        return kExitUnreadable;
    }
    run.Io().Out(csv.Text());
    run.Error("warning: the CSV holds every password in the clear");
    return kExitOk;
}

int RunExport(CommandRun& run) {
    if (run.arguments.Value("--csv") == std::optional<std::string>("-")) {
        return ExportToStandardOutput(run);
    }
    std::string csvPath;
    if (const int code = CsvPath(run, csvPath)) {
        return code;
    }
    const std::string shownPath = *run.arguments.Value("--csv");
    const bool force = run.arguments.Has("--force");
    std::vector<unsigned char> existing;
    if (!force && SystemFileLayer().ReadAll(csvPath, existing) != FileLayer::ReadStatus::NotFound) {
        WipeBytes(existing);
        run.Error(shownPath + " exists already; give --force to replace it");
        return kExitUsage;
    }
    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, false)) {
        return code;
    }
    KeeperSession& file = *opened;
    SecretString csv;
    if (!run.arguments.Has("--no-bom")) {
        csv.Text() = kCsvByteOrderMark;
    }
    std::string error;
    if (!ExportEntriesCsv(file.Database(), csv.Text(), error)) {
        run.Error(error);
        return kExitUnreadable;
    }
    const std::span<const unsigned char> bytes = BytesOf(csv.Text());
    if (force) {
        if (ReplaceFileContent(SystemFileLayer(), csvPath, bytes) != FileLayer::ReplaceStatus::Ok) {
            run.Error(shownPath + " could not be written");
            return kExitSaveFailed;
        }
    } else {
        switch (WriteNewFile(SystemFileLayer(), csvPath, bytes)) {
        case FileLayer::CreateStatus::Ok:
            break;
        case FileLayer::CreateStatus::Exists:
            run.Error(shownPath + " exists already; give --force to replace it");
            return kExitUsage;
        case FileLayer::CreateStatus::Failed:
            run.Error(shownPath + " could not be written");
            return kExitSaveFailed;
        }
    }
    run.Error("warning: " + shownPath +
              " holds every password in the clear; keep it safe and delete it when done");
    run.Print("Exported " + CountedText(file.Database().EntryCount(), "entry", "entries") + " to " +
              shownPath + ".");
    return kExitOk;
}

int RunImport(CommandRun& run) {
    DuplicatePolicy policy = DuplicatePolicy::Refuse;
    if (const auto text = run.arguments.Value("--on-duplicate")) {
        if (!ParsePolicy(*text, policy)) {
            run.Error("--on-duplicate takes skip, replace or rename, not '" + *text + "'");
            return kExitUsage;
        }
    }
    std::string csvPath;
    if (const int code = CsvPath(run, csvPath)) {
        return code;
    }
    const std::string shownPath = *run.arguments.Value("--csv");
    std::vector<unsigned char> bytes;
    ScopedWipe wipeFile(bytes);
    if (SystemFileLayer().ReadAll(csvPath, bytes) != FileLayer::ReadStatus::Ok) {
        run.Error("cannot read " + shownPath);
        return kExitUnreadable;
    }
    // An older export in the code page, not UTF-8: read as the code page
    // once that is said (a file that is neither is refused by the parser).
    CsvFileText decoded;
    DecodeCsvFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  decoded);
    if (decoded.readAsCodePage) {
        run.Error("notice: " + shownPath + " is not UTF-8; it is read as " + CodePageName() +
                  ", as older exports are written");
    }
    const std::string_view csv = decoded.text;

    // A malformed file is refused before anything is asked.
    {
        CInfoDatabase scratch;
        ImportReport ignored;
        CsvError error;
        CliImportProgress progress(run.Io(), "Checking rows");
        const bool read =
            ImportEntriesCsv(csv, policy, scratch, ignored, error, progress.Callback());
        progress.End();
        if (error.stopped) {
            run.Error(kInterruptedText);
            return kExitInterrupted;
        }
        if (!read) {
            run.Error(NotImportedText(shownPath, error));
            return kExitUnreadable;
        }
    }

    SecretSource secrets(run);
    std::unique_ptr<KeeperSession> opened;
    if (const int code = OpenCommandDatabase(run, secrets, opened, true)) {
        return code;
    }
    KeeperSession& file = *opened;
    // The rows go into the file as it is at the save, so the duplicates are
    // judged against what another program saved meanwhile too.
    ImportReport report;
    CsvError error;
    bool parsed = true;
    const bool skipBadRows = run.arguments.Has("--skip-bad-rows");
    CliImportProgress progress(run.Io(), "Importing rows");
    const SaveReport saved = file.Apply([&](CInfoDatabase& database) {
        parsed = ImportEntriesCsv(csv, policy, database, report, error, progress.Callback());
        // What is left, the save, is not stopped by Ctrl+C (see CliImportProgress).
        progress.End();
        if (!parsed || (!report.refusals.empty() && !skipBadRows)) {
            return OperationVerdict::Refused;
        }
        const int changed = report.added + report.replaced + report.renamed;
        return changed > 0 ? OperationVerdict::Write : OperationVerdict::Unchanged;
    });
    if (error.stopped) {
        run.Error(kInterruptedText);
        return kExitInterrupted;
    }
    if (!parsed) {
        run.Error(NotImportedText(shownPath, error));
        return kExitUnreadable;
    }
    const bool ran = saved.result == SaveResult::Saved || saved.result == SaveResult::Refused ||
                     saved.result == SaveResult::NothingToSave;
    if (ran) {
        run.Print(shownPath + " read as " + report.layout + ".");
        for (const std::string& line : ImportHandlingLines(report)) {
            run.Print(line);
        }
        // The first rows of each kind, then how many more.
        for (const std::string& notice : ImportNoticeLines(report)) {
            run.Print(notice.starts_with("line ") ? shownPath + " " + notice : notice);
        }
        for (const std::string& refusal : ImportRefusalLines(report)) {
            run.Error(refusal.starts_with("line ") ? shownPath + " " + refusal : refusal);
        }
    }
    if (saved.result == SaveResult::Refused) {
        if (report.duplicatesRefused > 0) {
            run.Error(
                "give --on-duplicate skip, replace or rename for the " +
                CountedText(static_cast<std::size_t>(report.duplicatesRefused), "row", "rows") +
                " whose description exists already");
        }
        run.Error("nothing imported: " + std::to_string(report.refusals.size()) +
                  " row(s) refused (give --skip-bad-rows to import the others)");
        return kExitNotFound;
    }
    if (const int code = ReportSaveResult(run, saved)) {
        return code;
    }
    std::string summary = "Imported " +
                          CountedText(report.added + report.renamed, "new entry", "new entries") +
                          ", replaced " + std::to_string(report.replaced) + ", skipped " +
                          CountedText(report.skipped, "duplicate", "duplicates");
    if (!report.refusals.empty()) {
        summary +=
            ", left out " + CountedText(report.refusals.size(), "refused row", "refused rows");
    }
    run.Print(summary + ".");
    return kExitOk;
}
