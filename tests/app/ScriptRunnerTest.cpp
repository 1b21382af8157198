/*
 * Runs short scripts through a ScriptRunner against a small scene and checks the exit code, the
 * printed lines, the error text and the state left in the engine, the store and the device. The
 * fixture registers two scenes and loads the first, whose builder makes the widgets and sets the
 * pointers the tests look through. A script goes in as text, its commands act on the engine in
 * line order, and the first one that fails ends the run with code 1 and an error naming its line.
 * Output and engine state carry over from one run to the next within a test, so frame counts and
 * output lines add up.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

// Throws from Update once armed, as a faulty game component would.
class Faulty : public Component {
public:
    // Off while the scene is built, so that only a test that sets it sees its frames fail.
    bool armed = false;
    void Update() override {
        if (armed) throw std::runtime_error("boom");
    }
};

// Keeps the pause calls in the order they came, so that a call delivered twice or missed shows in
// the list.
class PauseRecorder : public Component {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Scene 0: a small menu with every kind of widget the runner operates; scene 1: "Next".
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Both scenes are registered before the first is loaded, since the Play button asks for scene
    // 1 by its index. The load fills label, faulty and pauses; their nullptr initialisers have
    // already run by the time this body starts.
    ScriptRunnerTest() {
        world.engine.RegisterScene(0, "Ui", [this](Engine& e) { BuildUi(e); });
        world.engine.RegisterScene(1, "Next", [](Engine& e) { e.CreateGameObject("Next"); });
        world.engine.LoadSceneNow(0);
    }

    // Runs again each time scene 0 is loaded, which sets label, faulty and pauses to the new
    // objects. The order of creation matters as well: the tree test expects Play to come straight
    // after Canvas.
    void BuildUi(Engine& e) {
        GameObject* canvas = e.CreateGameObject("Canvas");
        auto* play = e.CreateGameObject("Play", canvas)->AddComponent<Button>();
        play->onClick.AddListener([this] {
            // The frame is noted inside the listener, so a test can tell in which frame the click
            // was handled and not merely that it was.
            clickFrame = Time::frameCount();
            LoadScene(1);
        });
        auto* count = e.CreateGameObject("Count", canvas)->AddComponent<Button>();
        count->onClick.AddListener([this] { ++clicks; });
        // Locked is enabled but not interactable, and Off is the reverse case of a disabled
        // component. The runner refuses a press on each with a different message.
        e.CreateGameObject("Locked", canvas)->AddComponent<Button>()->interactable = false;
        e.CreateGameObject("Off", canvas)->AddComponent<Button>()->SetEnabled(false);
        GameObject* panel = e.CreateGameObject("Panel", canvas);
        e.CreateGameObject("Hidden", panel)->AddComponent<Button>();
        // Only the parent is switched off. Hidden keeps its own active flag, so it is inactive in
        // the hierarchy while its self flag stays true.
        panel->SetActive(false);
        label = e.CreateGameObject("Label", canvas)->AddComponent<Text>();
        label->text = "Hello";
        label->color = {1, 0.5f, 0, 1};
        auto* bar = e.CreateGameObject("Bar", canvas)->AddComponent<Image>();
        bar->sprite = "hp";
        bar->SetFillAmount(0.25f);
        auto* volume = e.CreateGameObject("Volume", canvas)->AddComponent<Slider>();
        // The listener writes the value to the store, so a script can see with expect-pref that
        // the slide reached it.
        volume->onValueChanged.AddListener([](float v) { Prefs().SetFloat("Vol", v); });
        e.CreateGameObject("Name", canvas)->AddComponent<InputField>();
        e.CreateGameObject("Quit", canvas)->AddComponent<Button>()->onClick.AddListener([] {
            GetDevice().Quit();
        });
        faulty = e.CreateGameObject("Faulty", canvas)->AddComponent<Faulty>();
        pauses = e.CreateGameObject("Pauses", canvas)->AddComponent<PauseRecorder>();
        e.CreateGameObject("Pos", canvas)->transform().SetPosition({1.5f, -2, 0.1f});
    }

    // Each call makes a new runner, so line numbers start again at 1, while the engine, out and
    // err are shared by the calls of a test.
    int Run(std::string_view script) {
        ScriptRunner runner(world.engine, out, err);
        return runner.Run(script);
    }
    // Returns what has been printed since the test began or since out was last emptied, not just
    // the output of the latest run. The newline at the end of the output adds no empty line.
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    test::TestWorld world;
    std::ostringstream out, err;
    Text* label = nullptr;
    Faulty* faulty = nullptr;
    PauseRecorder* pauses = nullptr;
    // -1 stands for no click so far; it cannot be mistaken for a real frame number.
    long clickFrame = -1;
    int clicks = 0;
};

struct BadLine {
    const char* line;
    const char* message;  // a part of what follows "error: line 4: "
};

// Test names carry the line, reduced to what every test runner takes in a name.
void PrintTo(const BadLine& bad, std::ostream* os) {
    // The cast is needed because isalnum is undefined for negative char values. "frames 12x"
    // becomes frames_12x.
    for (const char* c = bad.line; *c; ++c)
        *os << (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
}

class ScriptRunnerBadLineTest : public ScriptRunnerTest,
                                public ::testing::WithParamInterface<BadLine> {};

// The bad line is line 4, after a frame, a comment and a blank line; the line after it must
// not run, and the bad line itself must change nothing: no frame, no store write, no click.
TEST_P(ScriptRunnerBadLineTest, StopsAtTheLineAndChangesNothing) {
    // K starts at 5 for the expect-pref lines, whose messages quote it, and for "set-pref int K 6
    // 7", which must find the extra word before it writes the 6.
    world.store.SetInt("K", 5);
    std::string script =
        "frames 1\n# set up\n\n" + std::string(GetParam().line) + "\nset-pref int After 1\n";
    EXPECT_EQ(Run(script), 1);
    EXPECT_EQ(err.str().rfind("error: line 4: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    const std::string printed = err.str();
    // One newline means one message: the runner stopped at the bad line and did not go on to
    // report others.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FALSE(world.store.HasKey("After"));
    EXPECT_EQ(world.store.GetInt("K"), 5);
    EXPECT_FALSE(world.store.HasKey("New"));
    EXPECT_EQ(clicks, 0);
}

// The cases hold the runner to exact forms. Command names are case-sensitive, a trailing slash in
// a path is not dropped, and an empty quoted word is no number. 3000000000 is above 2147483647,
// the largest 32-bit int. K is stored as an int, so 5.0 does not match it even though the values
// are equal.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptRunnerBadLineTest,
    ::testing::Values(
        BadLine{"bogus 1", "unknown command \"bogus\""},
        BadLine{"Frames 1", "unknown command \"Frames\""},
        BadLine{"scene", "scene: missing N (usage: scene N)"}, BadLine{"scene 7", "no scene 7"},
        BadLine{"scene -1", "out of range"},
        BadLine{"frames 12x", "expected an integer, found \"12x\""},
        BadLine{"frames 1.5", "expected an integer"}, BadLine{"frames nan", "expected an integer"},
        BadLine{"frames \"\"", "expected an integer, found \"\""},
        BadLine{"frames 1 2", "unexpected \"2\""}, BadLine{"wait nan", "expected a number"},
        BadLine{"wait inf", "expected a number"}, BadLine{"wait -1", "out of range"},
        BadLine{"set-pref int New 12x", "expected an integer"},
        BadLine{"set-pref int New 3000000000", "out of range"},
        BadLine{"set-pref float New nan", "expected a number"},
        BadLine{"set-pref bool New 1", "expected int, float or string"},
        BadLine{"set-pref int New", "missing VALUE"},
        BadLine{"set-pref string New \"open", "unterminated quote"},
        BadLine{"set-pref int K 6 7", "unexpected \"7\""},
        BadLine{"press Canvas/Nope", "no object at \"Canvas/Nope\""},
        BadLine{"press Canvas/Count/", "no object at"},
        BadLine{"press Canvas/Panel/Hidden", "\"Canvas/Panel/Hidden\" is inactive in hierarchy"},
        BadLine{"press Canvas/Locked", "\"Canvas/Locked\" is not interactable"},
        BadLine{"press Canvas/Off", "its Button is disabled"},
        BadLine{"press Canvas/Label", "\"Canvas/Label\" has no Button"},
        BadLine{"press", "missing PATH"}, BadLine{"slide Canvas/Volume 0.5x", "expected a number"},
        BadLine{"slide Canvas/Label 0.5", "has no Slider"},
        BadLine{"type Canvas/Volume hi", "has no InputField"},
        BadLine{"type Canvas/Name", "missing TEXT"},
        BadLine{"expect Canvas/Panel active", "\"Canvas/Panel\" is inactive in hierarchy"},
        BadLine{"expect Canvas/Label inactive", "\"Canvas/Label\" is active"},
        BadLine{"expect Canvas/Locked interactable", "is not interactable"},
        BadLine{"expect Canvas/Count not-interactable", "is interactable"},
        BadLine{"expect Canvas/Label interactable", "has no interactable widget"},
        BadLine{"expect Canvas/Label visible", "expected active, inactive"},
        BadLine{"expect-text Canvas/Label Bye", "says \"Hello\", expected \"Bye\""},
        BadLine{"expect-text Canvas/Label hello", "expected \"hello\""},
        BadLine{"expect-text Canvas/Bar x", "has no Text or InputField"},
        BadLine{"expect-pref K 6", "K = 5, expected 6"},
        BadLine{"expect-pref K 5.0", "K = 5, expected 5.0"},
        BadLine{"expect-pref K absent", "K = 5, expected absent"},
        BadLine{"expect-pref New 1", "New absent, expected 1"},
        BadLine{"expect-pref K", "missing VALUE|absent"}, BadLine{"pref", "missing KEY"},
        BadLine{"clock -5", "expected UTC seconds"}, BadLine{"clock +1.5", "whole number"},
        BadLine{"clock +", "whole number"}, BadLine{"resume", "not in the background"},
        BadLine{"sleep -1", "out of range"}, BadLine{"state Nope", "no object at \"Nope\""},
        BadLine{"tree x", "unexpected \"x\""}, BadLine{"save now", "unexpected \"now\""}));

TEST_F(ScriptRunnerTest, AButtonThatLoadsASceneHasLoadedItForTheNextCommand) {
    EXPECT_EQ(Run("press Canvas/Play\nexpect Next active\nexpect-pref Gone absent\n"), 0)
        << err.str();
    // The click ran in the input phase of the one frame the command ran.
    EXPECT_EQ(clickFrame, 1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(world.engine.activeScene(), 1);
}

TEST_F(ScriptRunnerTest, WaitRunsFramesOfOneSixtiethUntilTheTimeHasPassed) {
    struct Case {
        const char* script;
        long frames;
    };
    long total = 0;
    // A wait takes the fewest sixtieths that cover the time. 0.01 s is 0.6 of a frame and runs 1;
    // 0.0334 s is 2.004 frames and runs 3; 0 runs none. The engine is the same for all the cases,
    // so the frame count is compared with a running total.
    for (Case c : {Case{"wait 1", 60}, Case{"wait 0.5", 30}, Case{"wait 0", 0},
                   Case{"wait 0.01", 1}, Case{"wait 0.0334", 3}, Case{"frames 7", 7}}) {
        ASSERT_EQ(Run(c.script), 0) << c.script << err.str();
        total += c.frames;
        EXPECT_EQ(Time::frameCount(), total) << c.script;
    }
}

TEST_F(ScriptRunnerTest, SliderListenersAndTypedTextApply) {
    // Unquoted text loses the spaces around it, and a # after a space starts a comment, which
    // leaves "Road King". Quotes keep both the outer spaces and the #.
    EXPECT_EQ(Run("slide Canvas/Volume 0.25\n"
                  "type Canvas/Name   Road King   # the player's name\n"
                  "expect-text Canvas/Name Road King\n"
                  "type Canvas/Name \" spaced # kept \"\n"
                  "expect-text Canvas/Name \" spaced # kept \"\n"
                  "expect-pref Vol 0.25\n"),
              0)
        << err.str();
    EXPECT_FLOAT_EQ(world.store.GetFloat("Vol"), 0.25f);
}

TEST_F(ScriptRunnerTest, PrefsPrintWithTheirKinds) {
    // Inner double spaces survive without quotes. The quoted "absent" is a string to store or
    // compare, while the bare word in expect-pref means that the key is missing. A float matches
    // both 1 and 1.0.
    EXPECT_EQ(Run("set-pref int Coins -12\n"
                  "set-pref float Vol 1\n"
                  "set-pref float Tenth 0.1\n"
                  "set-pref string Name two  words\n"
                  "set-pref string Empty \"\"\n"
                  "set-pref string Word \"absent\"\n"
                  "pref Coins\npref Vol\npref Tenth\npref Name\npref Nope\nprefs\n"
                  "expect-pref Vol 1\nexpect-pref Vol 1.0\nexpect-pref Tenth 0.1\n"
                  "expect-pref Name two  words\nexpect-pref Empty \"\"\n"
                  "expect-pref Word \"absent\"\nexpect-pref Nope absent\n"),
              0)
        << err.str();
    // A float prints with a decimal point even when it is whole, so its kind can be read from the
    // output. The prefs command prints the store as one JSON object with its keys in sorted order.
    std::vector<std::string> want{
        "Coins = -12",
        "Vol = 1.0",
        "Tenth = 0.1",
        "Name = two  words",
        "Nope absent",
        R"({"Coins":-12,"Empty":"","Name":"two  words","Tenth":0.1,"Vol":1.0,"Word":"absent"})"};
    EXPECT_EQ(OutLines(), want);
    // Setting a preference changes the store but does not save it; the save command does that.
    EXPECT_EQ(world.store.SaveCount(), 0);
    EXPECT_EQ(Run("save\n"), 0);
    EXPECT_EQ(world.store.SaveCount(), 1);
}

TEST_F(ScriptRunnerTest, StateDescribesTheObjectAndItsWidgets) {
    ASSERT_EQ(Run("state Canvas/Label\nstate Canvas/Bar\nstate Canvas/Locked\n"
                  "slide Canvas/Volume 0.75\nstate Canvas/Volume\nstate Canvas/Pos\n"
                  "state Canvas/Panel/Hidden\n"),
              0)
        << err.str();
    auto lines = OutLines();
    ASSERT_EQ(lines.size(), 6u);
    auto label = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(label["path"], "Canvas/Label");
    EXPECT_EQ(label["name"], "Label");
    EXPECT_EQ(label["text"], "Hello");
    EXPECT_EQ(label["color"], nlohmann::json::parse("[1.0, 0.5, 0.0, 1.0]"));
    EXPECT_EQ(label["enabled"], true);
    EXPECT_EQ(label["tag"], "Untagged");
    // A Text takes no input, so the key is left out and not given as false.
    EXPECT_FALSE(label.contains("interactable"));
    auto bar = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(bar["fill"], 0.25);
    EXPECT_EQ(bar["sprite"], "hp");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["interactable"], false);
    EXPECT_EQ(nlohmann::json::parse(lines[3])["value"], 0.75);
    auto pos = nlohmann::json::parse(lines[4]);
    // The position is held in floats, yet 0.1f must print as 0.1 and not as 0.10000000149, or this
    // comparison of doubles would fail.
    EXPECT_EQ(pos["position"], nlohmann::json::parse("[1.5, -2.0, 0.1]"));
    // The transform is not counted among the components, so an object with nothing added to it
    // lists none.
    EXPECT_EQ(pos["components"], nlohmann::json::array());
    auto hidden = nlohmann::json::parse(lines[5]);
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["self"], true);
    EXPECT_EQ(hidden["components"], nlohmann::json::parse(R"([{"type":"Button","enabled":true}])"));
}

TEST_F(ScriptRunnerTest, TreeListsEveryObjectParentsFirst) {
    world.engine.DontDestroyOnLoad(world.engine.CreateGameObject("Music"));
    // The press replaces scene 0 with scene 1. Canvas and its children go, while Music stays
    // because it was marked to outlive scene loads.
    ASSERT_EQ(Run("press Canvas/Play\ntree\n"), 0) << err.str();
    auto tree = nlohmann::json::parse(OutLines().at(0));
    std::vector<std::string> paths;
    for (auto& o : tree) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Music", "Next"}));

    out.str("");
    world.engine.LoadSceneNow(0);
    ASSERT_EQ(Run("tree\n"), 0);
    tree = nlohmann::json::parse(OutLines().at(0));
    // Checked before the entries are indexed. Music is still at 0, so the scene's own objects
    // start at 1.
    ASSERT_GE(tree.size(), 4u);
    EXPECT_EQ(tree[1]["path"], "Canvas");
    EXPECT_EQ(tree[2]["path"], "Canvas/Play");
}

TEST_F(ScriptRunnerTest, EventsAreDrained) {
    // The first call prints the load made by the fixture's constructor, the second the load made
    // by the button. The third finds nothing left and prints no line, hence two lines from three
    // commands.
    ASSERT_EQ(Run("events\npress Canvas/Play\nevents\nevents\n"), 0) << err.str();
    std::vector<std::string> want{R"({"event":"scene","index":0})",
                                  R"({"event":"scene","index":1})"};
    EXPECT_EQ(OutLines(), want);
}

TEST_F(ScriptRunnerTest, ClockIsSetAndMovesWithTheFrames) {
    // A plain number sets the clock and one with a plus sign moves it: 1000, then 1005, then one
    // second of frames makes 1006.
    ASSERT_EQ(Run("clock 1000\nclock +5\nwait 1\ntime\n"), 0) << err.str();
    EXPECT_EQ(world.device.Now(), 1006);
    auto time = nlohmann::json::parse(OutLines().at(0));
    EXPECT_EQ(time["time"], 1.0);
    EXPECT_EQ(time["realtime"], 1.0);
    EXPECT_EQ(time["timeScale"], 1.0);
    EXPECT_EQ(time["clock"], 1006);
}

TEST_F(ScriptRunnerTest, PauseAndResumeReachTheComponentsOnce) {
    EXPECT_EQ(Run("pause\nframes 1\nresume\n"), 0) << err.str();
    EXPECT_EQ(pauses->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(Run("pause\npause\n"), 1);
    EXPECT_NE(err.str().find("error: line 2: pause: the app is already in the background"),
              std::string::npos);
}

TEST_F(ScriptRunnerTest, AComponentThatThrowsFailsTheCommandItHappenedIn) {
    faulty->armed = true;
    EXPECT_EQ(Run("pref K\nframes 3\npref K\n"), 1);
    EXPECT_NE(err.str().find("error: line 2: the game reported 3 errors during this command"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(OutLines().size(), 1u);
}

TEST_F(ScriptRunnerTest, AfterTheGameQuitsNoFrameRunsButTheStoreCanBeRead) {
    // The press takes the single frame that quits the game. Reading preferences needs no frame and
    // still works, but wait is refused before it runs one.
    EXPECT_EQ(Run("set-pref int K 1\npress Canvas/Quit\npref K\nexpect-pref K 1\nwait 1\n"), 1);
    EXPECT_NE(err.str().find("error: line 5: wait: the game has quit"), std::string::npos)
        << err.str();
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(ScriptRunnerTest, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    // A # starts a comment at the beginning of a line or after a space. Inside a word, as in a#b,
    // it is part of the text.
    EXPECT_EQ(Run("# a script\r\n\r\n   \t\n  frames 2   # two frames\r\nset-pref string Tag a#b\n"
                  "expect-pref Tag a#b\n"),
              0)
        << err.str();
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_EQ(Run(""), 0);
}

TEST_F(ScriptRunnerTest, OtherAreasAddTheirOwnCommands) {
    // The test keeps its own runner because added commands belong to the runner they were added
    // to, and Run() of the fixture makes a new one each time.
    ScriptRunner runner(world.engine, out, err);
    std::vector<std::string> got;
    // The handler takes its arguments in the order of the usage text, and End() comes after the
    // last so that extra words are refused. The work is done after these checks, so a bad line has
    // no effect.
    runner.AddCommand("honk", "honk PATH TIMES", [&](ScriptArgs& a) {
        std::string path = a.Word("PATH");
        auto times = a.Int("TIMES", 1, 3);
        a.End();
        runner.ObjectAt(path);
        got.push_back(path + "x" + std::to_string(times));
    });
    runner.AddStateProbe([](const GameObject& o, nlohmann::ordered_json& j) {
        if (o.name() == "Label") j["horn"] = true;
    });
    // A name can be taken only once, and it must be a single word, since a line's command is its
    // first word. Both mistakes throw to the caller and are not reported as script errors.
    EXPECT_THROW(runner.AddCommand("honk", "honk", [](ScriptArgs&) {}), std::logic_error);
    EXPECT_THROW(runner.AddCommand("two words", "x", [](ScriptArgs&) {}), std::logic_error);
    EXPECT_EQ(runner.Run("honk Canvas/Label 2\nstate Canvas/Label\nhonk Canvas/Label 4\n"), 1);
    EXPECT_EQ(got, (std::vector<std::string>{"Canvas/Labelx2"}));
    EXPECT_EQ(nlohmann::json::parse(OutLines().at(0))["horn"], true);
    EXPECT_NE(err.str().find("error: line 3: honk: TIMES: 4 is out of range (1..3) (usage: honk "
                             "PATH TIMES)"),
              std::string::npos)
        << err.str();
}

TEST(ScriptArgsTest, NumbersAreStrict) {
    // The whole text must be an integer: spaces, a plus sign, hexadecimal and exponents are
    // refused. ParseNumber below does take an exponent but refuses nan, infinities, hexadecimal
    // and a decimal comma.
    for (const char* bad : {"", "12x", "x12", " 1", "1 ", "+1", "0x10", "1e3", "nan"})
        EXPECT_FALSE(ScriptArgs::ParseInt(bad)) << bad;
    EXPECT_EQ(ScriptArgs::ParseInt("-42"), -42);
    for (const char* bad : {"", "nan", "inf", "-inf", "1.5.", "1e", "0x1p3", "1,5"})
        EXPECT_FALSE(ScriptArgs::ParseNumber(bad)) << bad;
    EXPECT_EQ(ScriptArgs::ParseNumber("-2.5e-1"), -0.25);
    EXPECT_EQ(ScriptArgs::ParseNumber("3"), 3.0);
}

}  // namespace
}  // namespace ry
