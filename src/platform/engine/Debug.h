#pragma once
// The game's log: each line is a "log" event (scripts and tests read it) and goes to stderr.
#include <string_view>

namespace ry::Debug {

void LogError(std::string_view line);
// A line that reports no fault (outside input the game cut short, say).
void Log(std::string_view line);

}  // namespace ry::Debug
