#pragma once
// One line of a script taken apart: its command word, and readers for the arguments that
// follow. Kept apart from the runner so that the parser can be tested and fuzzed on its own.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ry {

// A command failed; the message is what follows "error: line N: ".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one command line, read left to right. Words are separated by whitespace;
// a word may be written in double quotes to hold spaces or '#' (inside quotes, \" and \\ stand
// for " and \). Every reader throws ScriptError naming the argument and the command's usage.
class ScriptArgs {
public:
    ScriptArgs(std::string_view command, std::string_view usage, std::string_view rest)
        : command_(command), usage_(usage), rest_(rest) {}

    // The next word; `what` names it in the error when it is missing ("PATH").
    std::string Word(std::string_view what);
    // The rest of the line as it stands (inner spaces kept), or one quoted word that ends the
    // line (for leading or trailing spaces, or an empty text: ""). Missing text is an error.
    std::string Text(std::string_view what);
    // Whether the last Word or Text was written in quotes.
    bool quoted() const { return quoted_; }
    bool AtEnd() const;
    // Fails when anything is left.
    void End();

    // Strict readers: the whole word must be the number. Integers are decimal with an optional
    // '-'; numbers also take a fraction and an exponent, never nan or inf.
    std::int64_t Int(std::string_view what, std::int64_t min, std::int64_t max);
    double Number(std::string_view what, double min, double max);
    static std::optional<std::int64_t> ParseInt(std::string_view text);
    static std::optional<double> ParseNumber(std::string_view text);

    [[noreturn]] void Fail(std::string_view message) const;

private:
    std::string_view command_;
    std::string_view usage_;
    std::string_view rest_;
    bool quoted_ = false;
};

// The command word and what follows it, for a line without its comment; empty for a blank or
// comment-only line. '#' starts a comment at the start of the line or after whitespace,
// outside quotes.
struct ScriptCommand {
    std::string_view name;
    std::string_view rest;
};
std::optional<ScriptCommand> SplitScriptLine(std::string_view line);

// Whitespace between words: space, tab, CR, VT, FF (a line never holds a newline).
bool IsScriptSpace(char c);

}  // namespace ry
