/*
 * Parses argument lists within the test process and checks the options that come out or the error
 * that is thrown. Accepted lines cover script runs, the plain window, the bot's demo and replays,
 * with options left out staying unset. Refused lines sit in a table, each with a part of the
 * message that its CommandLineError must carry. The default data directory is worked out from an
 * environment built out of a map, so the variables of the machine running the test play no part.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ry {
namespace {

// Taking a vector lets the tests pass a braced list. The arguments are views, so the text behind
// them must last through the call, as literals do.
CommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLineTest, ReadsEveryOption) {
    // Both spellings are mixed on purpose: "--seed=7" carries its value after the equals sign,
    // while "--data-dir" takes the next argument.
    CommandLine cl = Parse({"--headless", "--data-dir", "/tmp/d", "--seed=7", "--clock",
                            "1767225600", "--config", "c.json", "--script", "s.script"});
    EXPECT_TRUE(cl.headless);
    EXPECT_FALSE(cl.help);
    EXPECT_EQ(cl.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(cl.seed, 7u);
    EXPECT_EQ(cl.clock, 1767225600);
    EXPECT_EQ(cl.config, std::filesystem::path("c.json"));
    EXPECT_EQ(cl.script, std::filesystem::path("s.script"));

    // Options may come in another order, and those not given stay empty rather than zero, so an
    // absent seed differs from seed 0.
    CommandLine minimal = Parse({"--script", "s", "--headless"});
    EXPECT_FALSE(minimal.dataDir || minimal.seed || minimal.clock || minimal.config);
    // This is 2^64 - 1, the largest seed that fits; the refusals below try one more.
    EXPECT_EQ(Parse({"--seed", "18446744073709551615", "--headless", "--script", "s"}).seed,
              UINT64_MAX);
    EXPECT_TRUE(Parse({"--help"}).help);
    // A script without --headless is accepted and runs in the window.
    EXPECT_FALSE(Parse({"--script", "s"}).headless);

    // The window needs no script, and its size is split at the "x" into width and height.
    CommandLine window = Parse({"--fullscreen", "--size=1920x1080"});
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(window.size, (std::pair{1920, 1080}));
    EXPECT_FALSE(window.script);
    EXPECT_FALSE(Parse({}).size);

    // The demo: the bot plays in the window.
    CommandLine demo = Parse({"--autoplay", "3", "--size", "800x600"});
    EXPECT_FALSE(demo.headless);
    EXPECT_EQ(demo.autoplay, 3);
    EXPECT_EQ(demo.size, (std::pair{800, 600}));
    EXPECT_FALSE(demo.botSkill);  // the game plays it as the expert
    // Going through BotSkillName ties the names the game gives its skills to those the option
    // accepts.
    for (BotSkill skill : {BotSkill::Novice, BotSkill::Average, BotSkill::Expert})
        EXPECT_EQ(
            Parse({"--headless", "--autoplay=1", "--bot-skill", BotSkillName(skill)}).botSkill,
            skill);

    EXPECT_EQ(Parse({}).gl, GlChoice::Default);
    EXPECT_EQ(Parse({"--gl", "es"}).gl, GlChoice::Es);
    EXPECT_EQ(Parse({"--gl=core", "--autoplay", "1"}).gl, GlChoice::Core);
    // A replay, headless or watched in a window of its size.
    CommandLine replay = Parse({"--headless", "--replay", "b.ryreplay", "--config=c.json"});
    EXPECT_EQ(replay.replay, std::filesystem::path("b.ryreplay"));
    EXPECT_EQ(replay.config, std::filesystem::path("c.json"));
    // The window options go with a replay as long as --headless is absent; the config is accepted
    // with one too.
    CommandLine watched = Parse({"--replay=b.ryreplay", "--size", "800x600", "--fullscreen"});
    EXPECT_FALSE(watched.headless);
    EXPECT_EQ(watched.replay, std::filesystem::path("b.ryreplay"));
    EXPECT_FALSE(Parse({"--headless", "--script", "s"}).replay);
}

TEST(CommandLineTest, RefusesBadArguments) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    };
    // Some values are wrong by themselves, such as the seed 18446744073709551616, which is 2^64
    // and one too many. Others are wrong only in company: --size is fine for a window but refused
    // with --headless. A value with a leading dash is still read as the value, so "--seed -1"
    // complains about the integer and not about a missing value.
    const std::vector<Case> cases{
        {{"--headless"}, "--headless needs --script FILE, --autoplay N or --replay FILE"},
        {{"--headless", "--autoplay", "0"}, "--autoplay"},
        {{"--headless", "--autoplay", "2", "--script", "s"},
         "--script and --autoplay exclude each other"},
        {{"--autoplay", "2", "--script", "s"}, "--script and --autoplay exclude each other"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--headless", "--script", ""}, "non-empty path"},
        {{"--headless", "--script", "a", "--script", "b"}, "--script is given twice"},
        {{"--seed", "12x"}, "--seed: expected an integer, found \"12x\""},
        {{"--seed", "-1"}, "--seed: expected an integer"},
        {{"--seed", "18446744073709551616"}, "out of range"},
        {{"--clock", "-5"}, "--clock: -5 is out of range"},
        {{"--clock", "253402300800"}, "out of range"},
        {{"--clock", ""}, "--clock: expected an integer, found \"\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--size", "1280"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "--size height: expected an integer"},
        {{"--size", "x720"}, "--size width: expected an integer"},
        {{"--size", "100x720"}, "--size width: 100 is out of range"},
        {{"--size", "1280x99999"}, "--size height: 99999 is out of range"},
        {{"--size", "1280x720", "--size", "800x600"}, "--size is given twice"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--headless", "--script", "s", "--fullscreen"}, "--fullscreen is for the window"},
        {{"--headless", "--script", "s", "--size", "800x600"}, "--size is for the window"},
        {{"--gl", "gles"}, "--gl: expected es or core, found \"gles\""},
        {{"--autoplay", "1", "--bot-skill", "Expert"},
         "--bot-skill: expected novice, average or expert, found \"Expert\""},
        {{"--autoplay", "1", "--bot-skill"}, "--bot-skill needs a value"},
        {{"--autoplay", "1", "--bot-skill=novice", "--bot-skill=expert"},
         "--bot-skill is given twice"},
        {{"--headless", "--script", "s", "--bot-skill", "novice"},
         "--bot-skill goes with --autoplay"},
        {{"--gl"}, "--gl needs a value"},
        {{"--gl", "es", "--gl", "core"}, "--gl is given twice"},
        {{"--headless", "--script", "s", "--gl", "core"}, "--gl is for the window"},
        {{"-x"}, "unknown option -x"},
        {{"game.script"}, "unexpected argument \"game.script\""},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay", ""}, "non-empty path"},
        {{"--replay", "a", "--replay", "b"}, "--replay is given twice"},
        {{"--replay", "a", "--script", "s"}, "--script does not go with --replay"},
        {{"--headless", "--replay", "a", "--autoplay", "2"},
         "--autoplay does not go with --replay"},
        {{"--replay", "a", "--seed", "7"}, "--seed does not go with --replay"},
        {{"--replay", "a", "--clock", "0"}, "--clock does not go with --replay"},
        {{"--replay", "a", "--data-dir", "d"}, "--data-dir does not go with --replay"},
        {{"--headless", "--replay", "a", "--size", "800x600"}, "--size is for the window"},
    };
    for (const Case& c : cases) {
        try {
            ParseCommandLine(c.args);
            // Reached only when nothing was thrown; the expected message then tells which case got
            // through.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const CommandLineError& e) {
            // A part of the text is enough, so a case can leave out wording it does not care
            // about.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The binary reports a refusal as a single line on stderr, so the message must not
            // break it.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(CommandLineTest, DefaultDataDirFollowsXdgThenHome) {
    auto with = [](std::map<std::string, std::string> env) {
        // The lambda owns the map, so the pointers it returns stay valid while DefaultDataDir uses
        // them. A missing name gives null, as getenv does, which keeps unset apart from empty.
        return DefaultDataDir([env = std::move(env)](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    };
    // XDG_DATA_HOME wins when both are set, and only the game's folder is added to it; under HOME
    // the path gains .local/share as well.
    EXPECT_EQ(with({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}),
              std::filesystem::path("/x/data/ramyard"));
    EXPECT_EQ(with({{"HOME", "/home/p"}}), std::filesystem::path("/home/p/.local/share/ramyard"));
    // A relative XDG value is not a valid one and is ignored.
    EXPECT_EQ(with({{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}),
              std::filesystem::path("/home/p/.local/share/ramyard"));
    // An empty value counts as unset and falls through to HOME.
    EXPECT_EQ(with({{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}),
              std::filesystem::path("/home/p/.local/share/ramyard"));
    // With neither variable there is no directory to fall back on, so it throws.
    EXPECT_THROW(with({}), CommandLineError);
}

}  // namespace
}  // namespace ry
