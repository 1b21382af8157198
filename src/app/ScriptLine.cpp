/*
 * Takes a script line apart in two stages. SplitScriptLine drops the comment and separates the
 * command word from the rest, and ScriptArgs then eats that rest from the left, one reader call
 * per argument. Int and Number build on Word, and each failure goes through Fail, which adds the
 * command's usage. The pieces are views into the caller's line, so that text must outlive them,
 * while the words and texts handed out are copies.
 */
#include "app/ScriptLine.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ry {
namespace {

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsScriptSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsScriptSpace(s.back())) s.remove_suffix(1);
    return s;
}

// '#' starts a comment at the start of the line or after whitespace, outside quotes; a quote
// opens only where a word starts, so "it's" or a"b are plain text.
std::string_view StripComment(std::string_view line) {
    bool inQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // quoted part: in "a \" # b" the '#' stays text.
            if (c == '\\' && i + 1 < line.size()) {
                ++i;
            } else if (c == '"') {
                inQuote = false;
            }
            continue;
        }
        bool wordStart = i == 0 || IsScriptSpace(line[i - 1]);
        if (!wordStart) continue;
        if (c == '#') return line.substr(0, i);
        if (c == '"') inQuote = true;
    }
    return line;
}

}  // namespace

bool IsScriptSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// For "  go 5 # note" the name is "go" and the rest is " 5". The leading space stays, and the
// readers trim it themselves.
std::optional<ScriptCommand> SplitScriptLine(std::string_view line) {
    line = Trim(StripComment(line));
    if (line.empty()) return std::nullopt;
    std::size_t n = 0;
    while (n < line.size() && !IsScriptSpace(line[n])) ++n;
    return ScriptCommand{line.substr(0, n), line.substr(n)};
}

// --- arguments -----------------------------------------------------------------------------------

void ScriptArgs::Fail(std::string_view message) const {
    throw ScriptError(std::string(message) + " (usage: " + std::string(usage_) + ")");
}

bool ScriptArgs::AtEnd() const {
    return TrimLeft(rest_).empty();
}

void ScriptArgs::End() {
    // Both ends are trimmed so that the message quotes just the leftover text.
    std::string_view left = Trim(rest_);
    if (!left.empty()) Fail("unexpected \"" + std::string(left) + "\"");
}

std::string ScriptArgs::Word(std::string_view what) {
    rest_ = TrimLeft(rest_);
    if (rest_.empty()) Fail("missing " + std::string(what));
    if (rest_.front() != '"') {
        std::size_t n = 0;
        while (n < rest_.size() && !IsScriptSpace(rest_[n])) ++n;
        std::string word(rest_.substr(0, n));
        rest_.remove_prefix(n);
        quoted_ = false;
        return word;
    }
    std::string word;
    std::size_t i = 1;
    bool closed = false;
    while (i < rest_.size()) {
        char c = rest_[i];
        if (c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) {
            word += rest_[i + 1];
            i += 2;
            continue;
        }
        ++i;
        if (c == '"') {
            closed = true;
            break;
        }
        word += c;
    }
    if (!closed) Fail("unterminated quote in " + std::string(what));
    // Without this check "a"b would be read as two words, a and b.
    if (i < rest_.size() && !IsScriptSpace(rest_[i]))
        Fail("text right after the closing quote of " + std::string(what));
    rest_.remove_prefix(i);
    quoted_ = true;
    return word;
}

std::string ScriptArgs::Text(std::string_view what) {
    rest_ = TrimLeft(rest_);
    if (rest_.empty()) Fail("missing " + std::string(what));
    if (rest_.front() == '"') {
        std::string text = Word(what);
        // Word has already taken the quoted part, so anything but whitespace after it is an error:
        // "a b" c fails instead of losing the c.
        if (!AtEnd()) Fail("text after the closing quote of " + std::string(what));
        rest_ = {};
        return text;
    }
    std::string text(Trim(rest_));
    rest_ = {};
    quoted_ = false;
    return text;
}

std::optional<std::int64_t> ScriptArgs::ParseInt(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so 12x parses as 12 with ptr
    // short of the end and is refused. A leading '+' is refused too, and a value too large for 64
    // bits sets ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> ScriptArgs::ParseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts inf and nan as text, hence the finite check; 1e999 already fails through
    // ec.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t ScriptArgs::Int(std::string_view what, std::int64_t min, std::int64_t max) {
    std::string word = Word(what);
    auto value = ParseInt(word);
    if (!value) Fail(std::string(what) + ": expected an integer, found \"" + word + "\"");
    // Both limits are allowed values.
    if (*value < min || *value > max)
        Fail(std::string(what) + ": " + word + " is out of range (" + std::to_string(min) + ".." +
             std::to_string(max) + ")");
    return *value;
}

double ScriptArgs::Number(std::string_view what, double min, double max) {
    std::string word = Word(what);
    auto value = ParseNumber(word);
    if (!value) Fail(std::string(what) + ": expected a number, found \"" + word + "\"");
    if (*value < min || *value > max) {
        // The limits are printed through JSON because std::to_string gives six fixed decimals: 0.5
        // shows as 0.5, not 0.500000.
        nlohmann::json lo = min, hi = max;
        Fail(std::string(what) + ": " + word + " is out of range (" + lo.dump() + ".." + hi.dump() +
             ")");
    }
    return *value;
}

}  // namespace ry
