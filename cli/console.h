// Everything the commands exchange with the person or script that runs
// them: standard output and error, lines of standard input, and questions
// asked on the terminal itself. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

class Console {
  public:
    enum class ReadResult {
        Ok,
        Ended,      // nothing more to read (end of input, or the terminal closed)
        NoTerminal, // (terminal only) the tool runs without a terminal
        Failed,
    };

    virtual ~Console() = default;

    // Writes `text` to standard output / standard error as it is.
    virtual void Out(std::string_view text) = 0;
    virtual void Err(std::string_view text) = 0;

    // Reads the next line of standard input into `line`, without its line
    // end (LF or CR LF). A last line without a line end counts; Ended when
    // not one byte was left.
    virtual ReadResult ReadInputLine(std::string& line) = 0;

    // Shows `prompt` on the terminal (not on standard output) and reads one
    // line typed there into `line`, without its line end. With `secret` the
    // typing is not shown. The terminal is left as it was found.
    virtual ReadResult AskTerminal(std::string_view prompt, bool secret, std::string& line) = 0;

    // True when standard error is a terminal, where a progress line may be
    // rewritten in place (none elsewhere).
    virtual bool ErrorIsTerminal() const { return false; }
};

// The console of the running process.
class SystemConsole : public Console {
  public:
    void Out(std::string_view text) override;
    void Err(std::string_view text) override;
    ReadResult ReadInputLine(std::string& line) override;
    ReadResult AskTerminal(std::string_view prompt, bool secret, std::string& line) override;
    bool ErrorIsTerminal() const override;
};
