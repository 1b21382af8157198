/*
 * Runs a script line by line against the engine. Run cuts the text into lines, RunLine splits each
 * one and hands its arguments to the handler registered under its command word, and handlers use
 * the helpers here to step frames, find objects and print. Failures travel as exceptions up to
 * Run, which reports the first one with its line number and stops with 1. Commands have to be
 * registered before a script names them.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace ry {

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
    // These are mistakes in the program, not in a script, hence logic_error rather than
    // ScriptError.
    if (name.empty() || !handler) throw std::logic_error("a script command needs a name and code");
    for (char c : name)
        if (IsScriptSpace(c) || c == '#' || c == '"')
            throw std::logic_error("script command name \"" + name + "\" is not one word");
    // Checked first because emplace would quietly keep the old command and drop the new one.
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
    // An empty probe is dropped, so the list holds only ones that can be called.
    if (probe) probes_.push_back(std::move(probe));
}

void ScriptRunner::PrintLine(std::string_view line) const {
    out_ << line << '\n';
}

// An indent of -1 puts the whole value on one line, and line breaks inside strings come out
// escaped, so each print is exactly one line of output.
void ScriptRunner::PrintJson(const nlohmann::ordered_json& value) const {
    // Object names and texts come from content files and players: never let a stray byte
    // stop the print.
    out_ << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void ScriptRunner::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        // Quitting partway is a normal end. If the game quits in the third of 10 frames, the pass
        // with i = 3 returns quietly; a later call that asks for frames starts at i = 0, skips
        // this test and fails in RequireRunning.
        if (i > 0 && device().quitRequested()) return;
        RequireRunning();
        // A step function, when set, takes the place of the bare engine frame.
        if (step_)
            step_(kFrame);
        else
            engine_.Frame(kFrame);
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
    auto command = SplitScriptLine(line);
    if (!command) return;
    const std::string_view name = command->name;
    auto it = commands_.find(name);
    // Thrown outside the try below, so the message does not get the command's name put before it a
    // second time.
    if (it == commands_.end()) throw ScriptError("unknown command \"" + std::string(name) + "\"");
    ScriptArgs args(name, it->second.usage, command->rest);
    try {
        it->second.handler(args);
    } catch (const std::exception& e) {
        throw ScriptError(std::string(name) + ": " + e.what());
    }
}

int ScriptRunner::Run(std::string_view script) {
    int lineNumber = 0;
    // The second condition lets an empty script pass through once, as a single blank line.
    while (!script.empty() || lineNumber == 0) {
        std::size_t eol = script.find('\n');
        std::string_view line = script.substr(0, eol);
        // The newline is dropped with its line, so "a\nb\n" is two lines, and the last newline
        // does not start a third.
        script = eol == std::string_view::npos ? std::string_view{} : script.substr(eol + 1);
        ++lineNumber;

        // Taken anew for each line, so errors counted before it are not blamed on this command.
        const int errorsBefore = engine_.errorCount();
        std::string failure;
        try {
            RunLine(line);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Flushed before anything goes to err_, so a command's output comes ahead of its error
        // when both streams share a terminal.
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
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer, ptr);
}

double TidyFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // Going through text avoids the digits a plain widening shows: 0.1f cast to double is
    // 0.10000000149011612, while its text "0.1" read as a double prints as 0.1 again.
    std::string text = FormatFloat(value);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

}  // namespace ry
