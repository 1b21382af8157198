#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace ry {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// '#' starts a comment at the start of the line or after whitespace, outside quotes; a quote
// opens only where a word starts, so "it's" or a"b are plain text.
std::string_view StripComment(std::string_view line) {
    bool inQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            if (c == '\\' && i + 1 < line.size()) {
                ++i;
            } else if (c == '"') {
                inQuote = false;
            }
            continue;
        }
        bool wordStart = i == 0 || IsSpace(line[i - 1]);
        if (!wordStart) continue;
        if (c == '#') return line.substr(0, i);
        if (c == '"') inQuote = true;
    }
    return line;
}

}  // namespace

// --- arguments -----------------------------------------------------------------------------------

void ScriptArgs::Fail(std::string_view message) const {
    throw ScriptError(std::string(message) + " (usage: " + std::string(usage_) + ")");
}

bool ScriptArgs::AtEnd() const {
    return TrimLeft(rest_).empty();
}

void ScriptArgs::End() {
    std::string_view left = Trim(rest_);
    if (!left.empty()) Fail("unexpected \"" + std::string(left) + "\"");
}

std::string ScriptArgs::Word(std::string_view what) {
    rest_ = TrimLeft(rest_);
    if (rest_.empty()) Fail("missing " + std::string(what));
    if (rest_.front() != '"') {
        std::size_t n = 0;
        while (n < rest_.size() && !IsSpace(rest_[n])) ++n;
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
    if (i < rest_.size() && !IsSpace(rest_[i]))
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
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> ScriptArgs::ParseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t ScriptArgs::Int(std::string_view what, std::int64_t min, std::int64_t max) {
    std::string word = Word(what);
    auto value = ParseInt(word);
    if (!value) Fail(std::string(what) + ": expected an integer, found \"" + word + "\"");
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
        nlohmann::json lo = min, hi = max;
        Fail(std::string(what) + ": " + word + " is out of range (" + lo.dump() + ".." + hi.dump() +
             ")");
    }
    return *value;
}

// --- the runner ----------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
    AddBuiltins();
}

Device& ScriptRunner::device() const {
    return engine_.device();
}

PreferenceStore& ScriptRunner::store() const {
    return engine_.prefs();
}

void ScriptRunner::AddCommand(std::string name, std::string usage, Handler handler) {
    if (name.empty() || !handler) throw std::logic_error("a script command needs a name and code");
    for (char c : name)
        if (IsSpace(c) || c == '#' || c == '"')
            throw std::logic_error("script command name \"" + name + "\" is not one word");
    if (commands_.contains(name))
        throw std::logic_error("script command \"" + name + "\" is added twice");
    commands_.emplace(std::move(name), Command{std::move(usage), std::move(handler)});
}

bool ScriptRunner::HasCommand(std::string_view name) const {
    return commands_.find(name) != commands_.end();
}

std::vector<std::string> ScriptRunner::Usages() const {
    std::vector<std::string> out;
    for (auto& [name, command] : commands_) out.push_back(command.usage);
    return out;
}

void ScriptRunner::AddStateProbe(StateProbe probe) {
    if (probe) probes_.push_back(std::move(probe));
}

void ScriptRunner::PrintLine(std::string_view line) const {
    out_ << line << '\n';
}

void ScriptRunner::PrintJson(const nlohmann::ordered_json& value) const {
    // Object names and texts come from content files and players: never let a stray byte
    // stop the print.
    out_ << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void ScriptRunner::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        if (i > 0 && device().quitRequested()) return;
        RequireRunning();
        if (step_) {
            step_(kFrame);
        } else {
            engine_.Frame(kFrame);
            device().Tick(kFrame);
        }
    }
}

void ScriptRunner::RequireRunning() const {
    if (device().quitRequested()) throw ScriptError("the game has quit");
}

GameObject& ScriptRunner::ObjectAt(std::string_view path) const {
    GameObject* object = engine_.FindPath(path);
    if (!object) throw ScriptError("no object at \"" + std::string(path) + "\"");
    return *object;
}

void ScriptRunner::RunLine(std::string_view line) {
    line = Trim(StripComment(line));
    if (line.empty()) return;
    std::size_t n = 0;
    while (n < line.size() && !IsSpace(line[n])) ++n;
    std::string_view name = line.substr(0, n);
    auto it = commands_.find(name);
    if (it == commands_.end()) throw ScriptError("unknown command \"" + std::string(name) + "\"");
    ScriptArgs args(name, it->second.usage, line.substr(n));
    try {
        it->second.handler(args);
    } catch (const std::exception& e) {
        throw ScriptError(std::string(name) + ": " + e.what());
    }
}

int ScriptRunner::Run(std::string_view script) {
    int lineNumber = 0;
    while (!script.empty() || lineNumber == 0) {
        std::size_t eol = script.find('\n');
        std::string_view line = script.substr(0, eol);
        script = eol == std::string_view::npos ? std::string_view{} : script.substr(eol + 1);
        ++lineNumber;

        const int errorsBefore = engine_.errorCount();
        std::string failure;
        try {
            RunLine(line);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        out_.flush();
        // The engine printed each error as it happened; a component that threw is a fault of
        // the game, and a script that passed over it would hide it.
        if (failure.empty() && engine_.errorCount() > errorsBefore) {
            const int n = engine_.errorCount() - errorsBefore;
            failure = "the game reported " + std::to_string(n) + (n == 1 ? " error" : " errors") +
                      " during this command";
        }
        if (!failure.empty()) {
            err_ << "error: line " << lineNumber << ": " << failure << '\n';
            err_.flush();
            return 1;
        }
        if (script.empty()) break;
    }
    return 0;
}

// --- number printing -----------------------------------------------------------------------------

std::string FormatFloat(float value) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer, ptr);
}

double TidyFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    std::string text = FormatFloat(value);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

}  // namespace ry
