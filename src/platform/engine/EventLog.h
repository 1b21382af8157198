#pragma once
// What the platform did, as one JSON object an event ("event": kind, then its fields).
// The headless runner prints these for scripts; tests read them to see sounds, vibrations,
// opened addresses and ad calls.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ry {

class EventLog {
public:
    // Nobody may read the log for a long time (a long play session): keep the newest only.
    static constexpr std::size_t kCapacity = 10000;

    void Emit(nlohmann::json event);
    std::vector<nlohmann::json> Drain();
    const std::deque<nlohmann::json>& Pending() const { return events_; }
    void Clear() { events_.clear(); }

private:
    std::deque<nlohmann::json> events_;
};

}  // namespace ry
