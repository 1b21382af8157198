/*
 * Turns the argument list into a CommandLine, or throws at the first thing wrong, and supplies the
 * help text and the default data directory. ParseCommandLine walks the arguments once; lambdas
 * made afresh for each argument fetch and check its value, and a value taken from the next
 * argument moves the loop index on. The rules between options come only after the whole list is
 * read, so the order the options were typed in does not matter to them. The environment is read
 * through the function handed to DefaultDataDir, which lets a caller supply its own.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <vector>

namespace ry {
namespace {

// The bounds are inclusive and are quoted in the error, as is `option`, which need not be an
// option's exact name: --size passes "--size width".
template <class T>
T ParseInteger(std::string_view option, std::string_view text, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // does not fit: "7x" leaves ptr at the x, so ptr != end refuses it. For an unsigned T a minus
    // sign is no number at all, so --seed -1 is reported as not an integer.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end)
        throw CommandLineError(std::string(option) + ": expected an integer, found \"" +
                               std::string(text) + "\"");
    // Digits too many for T arrive here, not above: from_chars still moves ptr past them all. It
    // leaves value at 0 then, which may lie within the bounds, so ec has to be tested as well.
    if (ec == std::errc::result_out_of_range || value < min || value > max)
        throw CommandLineError(std::string(option) + ": " + std::string(text) +
                               " is out of range (" + std::to_string(min) + ".." +
                               std::to_string(max) + ")");
    return value;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine cl;
    bool glGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        // Empty optional means no '=' was given; "--seed=" holds an empty value instead, which is
        // passed on and refused by the option's own check.
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // Splits at the first '=' only, so --config=a=b names the file "a=b". Arguments
            // without the two dashes stay whole: "-h=1" is not -h but an unknown option.
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        // Giving a flag twice is harmless, unlike an option with a value, which goes through
        // `once`.
        auto flag = [&](bool& target) {
            if (inlineValue) throw CommandLineError(std::string(name) + " takes no value");
            target = true;
        };
        // Call it at most once for an argument: without an inline value each call consumes the
        // next one. That one is taken whatever it looks like, so --autoplay -5 gets as far as the
        // range check.
        auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw CommandLineError(std::string(name) + " needs a value");
            return args[++i];
        };
        auto once = [&](const auto& slot) {
            if (slot) throw CommandLineError(std::string(name) + " is given twice");
        };
        // The check for a repeat comes before the value is fetched, so a second --config at the
        // end of the line is reported as given twice, not as lacking a value.
        auto path = [&](std::optional<std::filesystem::path>& slot) {
            once(slot);
            std::string_view v = value();
            if (v.empty()) throw CommandLineError(std::string(name) + " needs a non-empty path");
            slot = std::filesystem::path(std::string(v));
        };

        if (name == "--help" || name == "-h") {
            flag(cl.help);
        } else if (name == "--headless") {
            flag(cl.headless);
        } else if (name == "--data-dir") {
            path(cl.dataDir);
        } else if (name == "--config") {
            path(cl.config);
        } else if (name == "--script") {
            path(cl.script);
        } else if (name == "--replay") {
            path(cl.replay);
        } else if (name == "--autoplay") {
            once(cl.autoplay);
            cl.autoplay = ParseInteger<int>(name, value(), 1, kMaxAutoplayLevels);
        } else if (name == "--bot-skill") {
            once(cl.botSkill);
            std::string_view v = value();
            cl.botSkill = BotSkillNamed(v);
            // The slot is filled before it is tested: an unknown name leaves it empty. The match
            // is exact, so "Expert" is refused.
            if (!cl.botSkill)
                throw CommandLineError("--bot-skill: expected novice, average or expert, found \"" +
                                       std::string(v) + "\"");
        } else if (name == "--seed") {
            once(cl.seed);
            // The bounds span the whole type, so only a number above 2^64 - 1 is out of range.
            cl.seed = ParseInteger<std::uint64_t>(name, value(), 0, UINT64_MAX);
        } else if (name == "--clock") {
            once(cl.clock);
            cl.clock = ParseInteger<std::int64_t>(name, value(), 0, kMaxClock);
        } else if (name == "--fullscreen") {
            flag(cl.fullscreen);
        } else if (name == "--size") {
            once(cl.size);
            std::string_view v = value();
            // "1280x720" splits at index 4 into "1280" and "720". A second x stays in the height
            // and fails there as no integer, and "x720" fails on its empty width. The braces below
            // evaluate left to right, so a bad width is reported before a bad height.
            auto x = v.find('x');
            if (x == std::string_view::npos)
                throw CommandLineError("--size: expected WIDTHxHEIGHT, found \"" + std::string(v) +
                                       "\"");
            cl.size = std::pair{
                ParseInteger<int>("--size width", v.substr(0, x), kMinWindowSide, kMaxWindowSide),
                ParseInteger<int>("--size height", v.substr(x + 1), kMinWindowSide,
                                  kMaxWindowSide)};
        } else if (name == "--gl") {
            // cl.gl has no empty state to hand to `once`, so glGiven remembers that the option was
            // seen; the headless check below needs it too.
            if (glGiven) throw CommandLineError("--gl is given twice");
            glGiven = true;
            std::string_view v = value();
            if (v == "es")
                cl.gl = GlChoice::Es;
            else if (v == "core")
                cl.gl = GlChoice::Core;
            else
                throw CommandLineError("--gl: expected es or core, found \"" + std::string(v) +
                                       "\"");
        } else if (arg.starts_with("-")) {
            // Reports name rather than arg, which leaves an inline value out of the message:
            // --colour=red is reported as --colour.
            throw CommandLineError("unknown option " + std::string(name) + " (see --help)");
        } else {
            throw CommandLineError("unexpected argument \"" + std::string(arg) + "\" (see --help)");
        }
    }
    // Help skips the rules between options, but only once every argument has been parsed: a
    // misspelt option beside --help still throws.
    if (cl.help) return cl;
    if (cl.script && cl.autoplay)
        throw CommandLineError("--script and --autoplay exclude each other");
    if (cl.botSkill && !cl.autoplay) throw CommandLineError("--bot-skill goes with --autoplay");
    if (cl.replay) {
        // Names the first clash in this order and no more. --bot-skill needs no entry: without
        // --autoplay it has been refused above, and with it --autoplay clashes here.
        const char* clash = cl.script     ? "--script"
                            : cl.autoplay ? "--autoplay"
                            : cl.seed     ? "--seed"
                            : cl.clock    ? "--clock"
                            : cl.dataDir  ? "--data-dir"
                                          : nullptr;
        if (clash)
            throw CommandLineError(
                std::string(clash) +
                " does not go with --replay: the replay brings its battle's own");
    }
    // The earlier checks leave at most one of the three set, so a headless run that passes has
    // exactly one thing to drive it.
    if (cl.headless && !cl.script && !cl.autoplay && !cl.replay)
        throw CommandLineError("--headless needs --script FILE, --autoplay N or --replay FILE");
    // The message picks its option in the order of the condition, which is why --gl can be the
    // remaining case.
    if (cl.headless && (cl.fullscreen || cl.size || glGiven))
        throw CommandLineError(std::string(cl.fullscreen ? "--fullscreen"
                                           : cl.size     ? "--size"
                                                         : "--gl") +
                               " is for the window, not for --headless");
    return cl;
}

// Plain text, tied neither to the parser nor to its constants: a new option or a changed default
// has to be written here by hand.
std::string Usage() {
    return "usage: ramyard [--fullscreen] [--size WxH] [--gl es|core] [--data-dir DIR]\n"
           "               [--seed N] [--clock UNIX_SECONDS] [--config FILE]\n"
           "               [--script FILE | --autoplay N [--bot-skill SKILL]]\n"
           "       ramyard --headless [--data-dir DIR] [--seed N] [--clock UNIX_SECONDS]\n"
           "               [--config FILE] --script FILE | --autoplay N [--bot-skill SKILL]\n"
           "       ramyard [--headless] [--config FILE] [--fullscreen] [--size WxH]\n"
           "               --replay FILE\n"
           "       ramyard --help\n"
           "\n"
           "  --headless        run without a window, driven by the script\n"
           "  --script FILE     the commands to run, one a line (see README.md); in the\n"
           "                    window, frames then run as fast as they can\n"
           "  --autoplay N      a bot plays N levels from the stored mode and level, one JSON\n"
           "                    line a level; headless as fast as it goes, in the window at\n"
           "                    real speed, to watch\n"
           "  --bot-skill SKILL how the bot plays: novice, average or expert (default\n"
           "                    expert); it draws its hands and choices from the seed\n"
           "  --replay FILE     play a recorded battle back (DATA_DIR/replays keeps the\n"
           "                    last ones): in the window at its pace, headless as fast as\n"
           "                    it goes, one JSON line at its end; exit 1 when it departs\n"
           "                    from the recording\n"
           "  --fullscreen      start the window full screen (F11 switches)\n"
           "  --size WxH        the window's size in pixels (default 1280x720)\n"
           "  --gl es|core      only OpenGL ES 3.0, or only OpenGL 3.3 core (default: 3.3\n"
           "                    core, else ES 3.0; a phone the other way round)\n"
           "  --data-dir DIR    where the progress store lives\n"
           "                    (default $XDG_DATA_HOME/ramyard or ~/.local/share/ramyard)\n"
           "  --seed N          seed of the game's random generator (default: random)\n"
           "  --clock SECONDS   start the device clock at this UTC time (seconds since 1970)\n"
           "  --config FILE     JSON settings; its \"device\" object describes the device\n"
           "\n"
           "exit status: 0 the script ran, 1 a script command failed (or a replay departed),\n"
           "             2 bad arguments or setup (or a file that is no replay of this game)\n";
}

std::filesystem::path DefaultDataDir(const std::function<const char*(const char*)>& getenv) {
    // Relative values are invalid for XDG variables and are to be ignored.
    const char* xdg = getenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME=/srv/data the result is /srv/data/ramyard; an unset, empty or relative
    // value falls through to HOME.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "ramyard";
    const char* home = getenv("HOME");
    if (home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "ramyard";
    throw CommandLineError("neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR");
}

}  // namespace ry
