/*
 * Log does the work for both calls: stderr gets the line even with no engine, and only then the
 * events.
 */
#include "platform/engine/Debug.h"

#include <iostream>
#include <string>

#include "platform/engine/Engine.h"

namespace ry::Debug {

void LogError(std::string_view line) {
    Log(line);
}

void Log(std::string_view line) {
    std::cerr << line << '\n';
    if (Engine* engine = Engine::CurrentOrNull())
        engine->events().Emit({{"event", "log"}, {"line", std::string(line)}});
}

}  // namespace ry::Debug
