// ramyard: the game, in a window, or headless and driven by a script.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ReplayPlayer.h"
#include "app/backends/sdl/WindowBackend.h"

int main(int argc, char** argv) {
    // Skips the program name; the views point into argv, which outlives them.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ry::CommandLine commandLine;
    // Only parsing is guarded: an exception that escapes one of the runs below is not caught in
    // main.
    try {
        commandLine = ry::ParseCommandLine(args);
    } catch (const ry::CommandLineError& e) {
        std::cerr << "ramyard: " << e.what() << '\n';
        return 2;
    }
    if (commandLine.help) {
        std::cout << ry::Usage();
        return 0;
    }
    // Tested before autoplay, so a command line with both set plays the replay.
    if (commandLine.replay)
        return commandLine.headless ? ry::RunReplay(commandLine, std::cout, std::cerr)
                                    : ry::RunReplayWindow(commandLine, std::cout, std::cerr);
    // With headless set, autoplay passes both window branches and ends in RunHeadless.
    if (!commandLine.headless && commandLine.autoplay)
        return ry::RunAutoplayWindow(commandLine, std::cout, std::cerr);
    if (!commandLine.headless) return ry::RunWindow(commandLine, std::cout, std::cerr);
    return ry::RunHeadless(commandLine, std::cout, std::cerr);
}
