/*
 * A bounded queue of JSON events: Emit drops the oldest entry once it is full, and Drain moves
 * everything out, leaving it empty.
 */
#include "platform/engine/EventLog.h"

#include <utility>

namespace ry {

void EventLog::Emit(nlohmann::json event) {
    if (events_.size() >= kCapacity) events_.pop_front();
    events_.push_back(std::move(event));
}

std::vector<nlohmann::json> EventLog::Drain() {
    std::vector<nlohmann::json> out(std::make_move_iterator(events_.begin()),
                                    std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}

}  // namespace ry
