/*
 * Checks that the log hands out events in order, is empty after a drain, and drops the oldest when
 * full.
 */
#include "platform/engine/EventLog.h"

#include <gtest/gtest.h>

namespace ry {
namespace {

TEST(EventLog, DrainReturnsEventsInOrderAndEmpties) {
    EventLog log;
    log.Emit({{"event", "vibrate"}});
    log.Emit({{"event", "scene"}, {"index", 2}});
    auto events = log.Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["index"], 2);
    EXPECT_TRUE(log.Drain().empty());
}

TEST(EventLog, KeepsOnlyTheNewestWhenNobodyReads) {
    EventLog log;
    for (std::size_t i = 0; i < EventLog::kCapacity + 5; ++i) log.Emit({{"event", "log"}, {"n", i}});
    auto events = log.Drain();
    ASSERT_EQ(events.size(), EventLog::kCapacity);
    // Numbers 0 to 4 are pushed out by the five extra events, so 5 is the oldest left.
    EXPECT_EQ(events.front()["n"], 5);
}

}  // namespace
}  // namespace ry
