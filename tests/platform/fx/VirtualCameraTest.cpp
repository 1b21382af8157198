/*
 * Checks which virtual camera the engine reports as live: the enabled one with the highest
 * priority, or null when there is none. Equal priorities are settled by the order in which cameras
 * were enabled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/fx/VirtualCamera.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

using FxVirtualCamera = testing::WidgetFixture;

TEST_F(FxVirtualCamera, HighestPriorityIsLive) {
    EXPECT_EQ(VirtualCamera::Live(engine), nullptr);
    std::vector<VirtualCamera*> cams;
    for (int i = 0; i < 5; ++i) cams.push_back(Add<VirtualCamera>("vCam" + std::to_string(i)));
    // The garage shows car i by raising its camera above the rest.
    for (int shown : {0, 3, 4}) {
        // Priorities are changed in place, and the next Live call must already see them.
        for (int i = 0; i < 5; ++i) cams[i]->priority = i == shown ? 15 : 5;
        EXPECT_EQ(VirtualCamera::Live(engine), cams[shown]);
    }
    cams[4]->SetEnabled(false);
    cams[2]->gameObject().SetActive(false);
    cams[2]->priority = 99;
    // Camera 4 has priority 15 but is disabled, and camera 2 has 99 but its object is inactive, so
    // one of the remaining fives wins.
    EXPECT_EQ(VirtualCamera::Live(engine)->priority, 5);
}

TEST_F(FxVirtualCamera, TiesGoToTheOneEnabledLast) {
    auto* a = Add<VirtualCamera>("A");
    auto* b = Add<VirtualCamera>("B");
    EXPECT_EQ(VirtualCamera::Live(engine), b);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(VirtualCamera::Live(engine), a);
}

}  // namespace
}  // namespace ry
