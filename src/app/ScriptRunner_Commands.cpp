// The built-in script commands. Each reads and checks all of its arguments before it touches
// the game, so a failing line changes nothing.
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameInputs.h"
#include "app/ScriptRunner.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WayOut.h"

namespace ry {
namespace {

// Longer waits are typos (a script runs frames as fast as it can, but not forever).
constexpr double kMaxWaitSeconds = 1e6;
// Above the longest wait on purpose: a wait of 1e6 s is 60 million frames, so it still fits, and
// either count fits a 64-bit integer easily.
constexpr std::int64_t kMaxFrames = 100'000'000;
// One day. A sleep is real time on the calling thread, whereas a wait is game time that passes as
// fast as the frames can run.
constexpr double kMaxSleepSeconds = 86400;

// Shows text in an error message as a JSON string: quotes and line breaks come out escaped, so the
// message stays on one line and stray spaces can be seen. Bytes that are not valid UTF-8 become
// the replacement character, since a strict dump would throw from the middle of reporting another
// error.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Floats always show a fraction or an exponent, so `pref` tells 1.0 from the integer 1.
std::string FormatPref(const PrefValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        std::string text = FormatFloat(*f);
        // A float printed as "1" becomes "1.0", while "0.5" and "1e+20" stay as they are. Infinity
        // and NaN are left out because "inf" holds neither a point nor an "e" and would turn into
        // "inf.0".
        if (std::isfinite(*f) && text.find_first_of(".e") == std::string::npos) text += ".0";
        return text;
    }
    return std::get<std::string>(value);
}

// Compares by the type that is stored, not by how the script wrote the value. Expected text that
// does not parse as that type counts as unequal and is no error of its own.
bool PrefEquals(const PrefValue& stored, const std::string& expected) {
    if (auto* i = std::get_if<std::int32_t>(&stored)) {
        auto v = ScriptArgs::ParseInt(expected);
        return v && *v == *i;
    }
    if (auto* f = std::get_if<float>(&stored)) {
        auto v = ScriptArgs::ParseNumber(expected);
        // The parsed double is narrowed before the comparison. Widening the stored float instead
        // would make a stored 0.1 differ from a typed 0.1, since 0.1f as a double is about
        // 0.100000001.
        return v && static_cast<float>(*v) == *f;
    }
    return std::get<std::string>(stored) == expected;
}

nlohmann::ordered_json PrefJson(const PrefValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    // A plain conversion to double would dump 0.1f with its long tail of digits.
    if (auto* f = std::get_if<float>(&value)) return TidyFloat(*f);
    return std::get<std::string>(value);
}

// Game time to the microsecond: sixty frames of 1/60 s print as 1.0, not 0.9999999999999999.
double Tidy(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

std::string Named(const GameObject& o) {
    return "\"" + Engine::PathOf(o) + "\"";
}

// What a player can operate: the object is shown and the widget takes input.
template <class W>
W& Operable(const ScriptRunner& runner, std::string_view path, std::string_view widgetName) {
    // The checks go from the object to its widget, so the message names the first obstacle met,
    // and the null test comes before the widget's flags are read. The reference is good for now
    // only: callers that act in a later frame keep a Ref to the widget instead.
    GameObject& object = runner.ObjectAt(path);
    if (!object.activeInHierarchy()) throw ScriptError(Named(object) + " is inactive in hierarchy");
    W* widget = object.GetComponent<W>();
    if (!widget) throw ScriptError(Named(object) + " has no " + std::string(widgetName));
    if (!widget->interactable) throw ScriptError(Named(object) + " is not interactable");
    if (!widget->enabled())
        throw ScriptError(Named(object) + ": its " + std::string(widgetName) + " is disabled");
    return *widget;
}

}  // namespace

// The handlers capture this runner and share one order of work: read the arguments, close them
// with End, look up and check the target, call RequireRunning where game code will run, then act.
// A new command should keep that order, because a throw after the first change would leave a
// failing line half done.
void ScriptRunner::AddBuiltins() {
    AddCommand("scene", "scene N", [this](ScriptArgs& a) {
        auto index = a.Int("N", 0, INT_MAX);
        a.End();
        if (!engine_.HasScene(static_cast<int>(index)))
            throw ScriptError("no scene " + std::to_string(index));
        // Asked before the load, not left to RunFrames: that would fail only after the scene had
        // already been replaced.
        RequireRunning();
        engine_.LoadSceneNow(static_cast<int>(index));
        RunFrames(1);
    });

    AddCommand("wait", "wait S", [this](ScriptArgs& a) {
        double seconds = a.Number("S", 0, kMaxWaitSeconds);
        a.End();
        // Rounds up to whole frames, so a wait is never shorter than asked: 0.51 s is 30.6 and
        // runs 31 frames. The tiny subtraction absorbs rounding noise in the product, so 0.5 s
        // stays at 30 frames. For 0 s it gives a value just below zero, which ends as no frames.
        RunFrames(static_cast<std::int64_t>(std::max(0.0, std::ceil(seconds * 60 - 1e-9))));
    });

    AddCommand("frames", "frames N", [this](ScriptArgs& a) {
        auto n = a.Int("N", 0, kMaxFrames);
        a.End();
        RunFrames(n);
    });

    AddCommand("press", "press PATH", [this](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        a.End();
        // The object is looked up here only to choose the kind of widget. Operable then finds it
        // again by the same path and makes the checks.
        GameObject& object = ObjectAt(path);
        // A toggle is pressed like a button: it flips.
        if (!object.GetComponent<Button>() && object.GetComponent<Toggle>()) {
            // Kept as a Ref because the press runs later, in the frame below. It is tested there
            // again, and a widget that has gone by then is skipped.
            Ref<Toggle> toggle(&Operable<Toggle>(*this, path, "Toggle"));
            RequireRunning();
            engine_.QueueInput([this, toggle] {
                if (toggle) PressWidget(engine_, *toggle);
            });
        } else {
            // An object with neither widget lands here too, so its error speaks of a missing
            // Button. One that has both a Button and a Toggle is pressed as a Button.
            Ref<Button> button(&Operable<Button>(*this, path, "Button"));
            // Must come before QueueInput, or a line that fails because the game has quit would
            // leave its press in the queue.
            RequireRunning();
            engine_.QueueInput([this, button] {
                if (button) PressWidget(engine_, *button);
            });
        }
        // The queued press takes effect inside this frame, so the script's next line sees its
        // result.
        RunFrames(1);
    });

    // What Escape or a phone's back button does, from what shows in the frame it runs.
    AddCommand("back", "back", [this](ScriptArgs& a) {
        a.End();
        RequireRunning();
        engine_.QueueInput([this] { UI::Back(engine_); });
        RunFrames(1);
    });

    AddCommand("slide", "slide PATH V", [this](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        // The range is that of a float, so the cast cannot overflow. The slider's own minimum and
        // maximum are not checked here; the value goes to SlideWidget as written.
        auto value = static_cast<float>(a.Number("V", -FLT_MAX, FLT_MAX));
        a.End();
        Ref<Slider> slider(&Operable<Slider>(*this, path, "Slider"));
        RequireRunning();
        engine_.QueueInput([this, slider, value] {
            if (slider) SlideWidget(engine_, *slider, value);
        });
        RunFrames(1);
    });

    AddCommand("type", "type PATH TEXT", [this](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        std::string text = a.Text("TEXT");
        Ref<InputField> field(&Operable<InputField>(*this, path, "InputField"));
        RequireRunning();
        // As a player does it: the text goes in, then the field loses focus.
        engine_.QueueInput([this, field, text] {
            // The field is tested before each of the two steps, so if it is gone after the typing,
            // the end of editing is skipped.
            if (field) TypeText(engine_, *field, text);
            if (field) EndEditing(engine_, *field);
        });
        RunFrames(1);
    });

    AddCommand("set-pref", "set-pref int|float|string KEY VALUE", [this](ScriptArgs& a) {
        // The kind is checked before the key and value are read, so a misspelt kind is reported as
        // such and not as a bad value.
        std::string kind = a.Word("int|float|string");
        if (kind != "int" && kind != "float" && kind != "string")
            a.Fail("expected int, float or string, found \"" + kind + "\"");
        std::string key = a.Word("KEY");
        if (key.empty()) a.Fail("KEY is empty");
        if (kind == "int") {
            // The limits are those of the stored type, which makes the cast below lossless. In the
            // number branches End comes before the write, so a line with a surplus word stores
            // nothing.
            auto value = a.Int("VALUE", INT32_MIN, INT32_MAX);
            a.End();
            WritePref(engine_, key, static_cast<std::int32_t>(value));
        } else if (kind == "float") {
            auto value = a.Number("VALUE", -FLT_MAX, FLT_MAX);
            a.End();
            WritePref(engine_, key, static_cast<float>(value));
        } else {
            WritePref(engine_, key, a.Text("VALUE"));
        }
    });

    AddCommand("save", "save", [this](ScriptArgs& a) {
        a.End();
        store().Save();
        // Save gives no result to test, so a failure is read from the SQLite store afterwards.
        // With another kind of store there is nothing to ask, and the command succeeds.
        if (auto* sqlite = dynamic_cast<SqlitePreferenceStore*>(&store()))
            if (!sqlite->LastError().empty())
                throw ScriptError("the store could not save: " + sqlite->LastError());
    });

    AddCommand("pref", "pref KEY", [this](ScriptArgs& a) {
        std::string key = a.Word("KEY");
        a.End();
        auto value = store().Get(key);
        // A missing key is an answer here, not a failure; expect-pref is the command that fails.
        // Strings print without quotes, so the string 1 and the integer 1 look the same, while
        // prefs tells them apart.
        PrintLine(value ? key + " = " + FormatPref(*value) : key + " absent");
    });

    AddCommand("prefs", "prefs", [this](ScriptArgs& a) {
        a.End();
        auto all = nlohmann::ordered_json::object();
        // The ordered JSON object keeps the keys in the order in which Entries yields them.
        for (auto& [key, value] : store().Entries()) all[key] = PrefJson(value);
        PrintJson(all);
    });

    AddCommand("state", "state PATH", [this](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        a.End();
        PrintJson(Describe(ObjectAt(path)));
    });

    AddCommand("tree", "tree", [this](ScriptArgs& a) {
        a.End();
        auto all = nlohmann::ordered_json::array();
        // Parent first, then its children, into one flat array: an object's place in the tree is
        // told by the path in its description. The lambda receives itself as an argument because
        // it cannot name itself inside its own body.
        auto walk = [&](auto&& self, const GameObject& o) -> void {
            all.push_back(Describe(o));
            for (const GameObject* child : o.children()) self(self, *child);
        };
        for (const GameObject* root : engine_.RootObjects()) walk(walk, *root);
        PrintJson(all);
    });

    AddCommand(
        "expect", "expect PATH active|inactive|interactable|not-interactable",
        [this](ScriptArgs& a) {
            std::string path = a.Word("PATH");
            std::string what = a.Word("active|inactive|interactable|not-interactable");
            a.End();
            // The word is judged before the object is looked up, so a misspelt state is reported
            // even when the path is wrong too.
            const bool activity = what == "active" || what == "inactive";
            if (!activity && what != "interactable" && what != "not-interactable")
                a.Fail("expected active, inactive, interactable or not-interactable, found \"" +
                       what + "\"");
            GameObject& object = ObjectAt(path);
            if (activity) {
                bool want = what == "active";
                // Compares what counts for the player: an object that is on under a parent that is
                // off is inactive. The suffix "(inactive itself)" tells the two cases apart, so
                // the reader knows whether to look at the object or further up.
                if (object.activeInHierarchy() != want)
                    throw ScriptError(Named(object) + " is " +
                                      (want ? "inactive in hierarchy" : "active") +
                                      (object.activeSelf() ? "" : " (inactive itself)"));
                return;
            }
            // Takes whichever widget derives from Selectable and looks at its own flag alone.
            // Unlike Operable it ignores whether the object is active and the widget enabled, so a
            // button on a hidden panel can pass as interactable.
            auto* widget = object.GetComponent<Selectable>();
            if (!widget) throw ScriptError(Named(object) + " has no interactable widget");
            bool want = what == "interactable";
            if (widget->interactable != want)
                throw ScriptError(Named(object) + " is " +
                                  (want ? "not interactable" : "interactable"));
        });

    AddCommand("expect-text", "expect-text PATH TEXT", [this](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        std::string expected = a.Text("TEXT");
        GameObject& object = ObjectAt(path);
        std::string actual;
        if (auto* text = object.GetComponent<Text>())
            actual = text->text;
        else if (auto* field = object.GetComponent<InputField>())
            actual = field->text();
        else
            throw ScriptError(Named(object) + " has no Text or InputField");
        // An exact comparison: case and spaces count. On an object that has both components the
        // Text is the one compared.
        if (actual != expected)
            throw ScriptError(Named(object) + " says " + Quoted(actual) + ", expected " +
                              Quoted(expected));
    });

    AddCommand("expect-pref", "expect-pref KEY VALUE|absent", [this](ScriptArgs& a) {
        std::string key = a.Word("KEY");
        std::string expected = a.Text("VALUE|absent");
        // Only the bare word asks for a missing key. Written in quotes, "absent" is an ordinary
        // expected value, so a string that happens to read absent can be tested as well.
        const bool absent = expected == "absent" && !a.quoted();
        auto value = store().Get(key);
        if (absent) {
            if (value) throw ScriptError(key + " = " + FormatPref(*value) + ", expected absent");
            return;
        }
        if (!value) throw ScriptError(key + " absent, expected " + expected);
        if (!PrefEquals(*value, expected))
            throw ScriptError(key + " = " + FormatPref(*value) + ", expected " + expected);
    });

    AddCommand("time", "time", [this](ScriptArgs& a) {
        a.End();
        // Each inner pair starts with a string, which is how the JSON library knows to build an
        // object and not an array of arrays. The times are rounded to hide summing noise; the
        // device clock is printed as it stands.
        PrintJson(nlohmann::ordered_json{{"timeScale", TidyFloat(Time::timeScale())},
                                         {"time", Tidy(Time::time())},
                                         {"realtime", Tidy(Time::unscaledTime())},
                                         {"frame", Time::frameCount()},
                                         {"clock", device().Now()}});
    });

    AddCommand("clock", "clock T|+S", [this](ScriptArgs& a) {
        std::string word = a.Word("T or +S");
        a.End();
        // A leading plus moves the clock on by S, so "+60" is one minute later; otherwise the
        // number is the new time itself. Negative values are refused in both forms, "+-5"
        // included.
        if (word.starts_with('+')) {
            auto step = ScriptArgs::ParseInt(std::string_view(word).substr(1));
            if (!step || *step < 0 || *step > kMaxClock)
                a.Fail("+S: expected a whole number of seconds, found \"" + word + "\"");
            MoveDeviceClock(engine_, *step);
        } else {
            auto at = ScriptArgs::ParseInt(word);
            if (!at || *at < 0 || *at > kMaxClock)
                a.Fail("T: expected UTC seconds in 0.." + std::to_string(kMaxClock) + ", found \"" +
                       word + "\"");
            SetDeviceClock(engine_, *at);
        }
    });

    AddCommand("pause", "pause", [this](ScriptArgs& a) {
        a.End();
        // A second pause in a row fails instead of passing silently, as does a resume without a
        // pause, so a script notices when it has lost track of the app's state. Neither command
        // runs a frame.
        if (engine_.applicationPaused()) throw ScriptError("the app is already in the background");
        RequireRunning();
        SetAppPaused(engine_, true);
    });

    AddCommand("resume", "resume", [this](ScriptArgs& a) {
        a.End();
        if (!engine_.applicationPaused()) throw ScriptError("the app is not in the background");
        RequireRunning();
        SetAppPaused(engine_, false);
    });

    AddCommand("events", "events", [this](ScriptArgs& a) {
        a.End();
        for (auto& event : engine_.events().Drain()) {
            // The kind first, so a reader of the log sees at a glance what happened.
            nlohmann::ordered_json line;
            // The kind is copied first because ordered JSON keeps insertion order. The loop then
            // skips that key and adds the others in their own order.
            if (event.is_object() && event.contains("event")) line["event"] = event["event"];
            for (auto& [key, value] : event.items())
                if (key != "event") line[key] = value;
            // An event that is not a JSON object has no keys to reorder and is printed unchanged;
            // what the loop put into line is dropped.
            PrintJson(event.is_object() ? line : nlohmann::ordered_json(event));
        }
    });

    AddCommand("sleep", "sleep S", [this](ScriptArgs& a) {
        double seconds = a.Number("S", 0, kMaxSleepSeconds);
        a.End();
        // Flushed before the thread blocks, so whoever reads the pipe has all earlier output
        // during the sleep. No frame runs meanwhile.
        out().flush();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    });
}

}  // namespace ry
