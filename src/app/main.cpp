// ramyard: the game. Until the window backend exists only the headless, scripted run is
// available.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ry::CommandLine commandLine;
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
    if (!commandLine.headless) {
        std::cerr << "ramyard: the windowed game is not available yet; run it with --headless "
                     "--script FILE (see --help)\n";
        return 2;
    }
    return ry::RunHeadless(commandLine, std::cout, std::cerr);
}
