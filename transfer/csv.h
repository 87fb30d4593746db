// Comma-separated values as RFC 4180 describes them: records of fields
// separated by commas, fields quoted with double quotes where they hold a
// comma, a quote or a line end (a quote inside written twice). The texts are
// UTF-8. A table may hold every password of a database: its memory is
// overwritten when it dies.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where and why a text is not acceptable CSV.
struct CsvError {
    std::size_t line = 0; // 1 for the first line of the text; 0 for the whole text
    std::string message;
    bool stopped = false; // the work was stopped by its progress callback
};

// The error as a person reads it: "line 3: a quoted field is never
// closed", or the message alone when it is about the whole text ("it is
// not a CSV file (...)").
std::string CsvErrorText(const CsvError& error);

// True when `bytes` are no text of any kind (a database file, a picture, a
// spreadsheet workbook): they hold a zero byte, or they are not UTF-8 and
// hold a control character that no text holds (one below 0x20 other than
// tab, line feed, vertical tab, form feed, carriage return and 0x1A, the
// end-of-file mark of old DOS files).
bool IsBinaryData(std::string_view bytes);

// Told how far a long piece of work has come, `done` of `total` (bytes of a
// text, or rows), every so often; returns false to stop the work.
using CsvProgress = std::function<bool(std::size_t done, std::size_t total)>;

// How many bytes of a text, and how many rows, go between two calls of a
// progress callback.
constexpr std::size_t kProgressBytes = 256 * 1024;
constexpr std::size_t kProgressRows = 1024;

// The records of a CSV text, each with the line it starts on.
class CsvTable {
  public:
    CsvTable() = default;
    ~CsvTable();
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    // Reads `text`: a UTF-8 byte-order mark at its start is skipped, records
    // end with CR LF or LF (the last one may end with the text), empty lines
    // between records are skipped, a quoted field keeps its line ends as
    // written. Every record must have as many fields as the first. On false
    // `error` says that the text is not a CSV file at all (binary data, or
    // UTF-16 text; line 0), or names the line: of the first byte that is not
    // UTF-8 (in a text that is otherwise CSV), of the quote that opens a
    // field never closed, of a quote in the wrong place, of a record with a
    // different number of fields. The table is then empty.
    // `progress`, when given, is called with the bytes read so far before
    // the first record and then every kProgressBytes or so; when it returns
    // false, Parse stops: false, with `error.stopped` set, the table empty.
    bool Parse(std::string_view text, CsvError& error, const CsvProgress& progress = {});

    std::size_t RecordCount() const { return m_records.size(); }
    // The line the record starts on.
    std::size_t Line(std::size_t record) const { return m_records[record].line; }
    std::size_t FieldCount(std::size_t record) const { return m_records[record].fields.size(); }
    // The field's text, without its quotes; valid while the table lives.
    std::string_view Field(std::size_t record, std::size_t field) const;

  private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    struct Record {
        std::size_t line;
        std::vector<Span> fields;
    };
    void Clear();

    // Every field's text one after the other; reserved once so that it never
    // moves (a move would leave copies of the texts behind).
    std::string m_text;
    std::vector<Record> m_records;
};

// Appends one record: the fields separated by commas, each quoted when it
// holds a comma, a double quote, a CR or an LF, and CR LF after the last.
// Grows `out` without leaving copies of what it held.
void AppendCsvRecord(const std::vector<std::string_view>& fields, std::string& out);
