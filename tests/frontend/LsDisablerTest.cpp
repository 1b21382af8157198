/*
 * Checks that DisableAnimator turns off the Animator on the component's own object, leaves another
 * object's Animator on, and does not throw where there is none.
 */
#include "frontend/LsDisabler.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

TEST(LsDisablerTest, SwitchesOffTheAnimatorOnItsOwnObjectOnly) {
    TestWorld w;
    GameObject* panel = w.engine.CreateGameObject("LSPanel");
    auto* own = panel->AddComponent<Animator>();
    auto* disabler = panel->AddComponent<LsDisabler>();
    // A second Animator in the same engine would expose a search that reaches beyond the
    // component's own object.
    auto* other = w.engine.CreateGameObject("Other")->AddComponent<Animator>();

    disabler->DisableAnimator();
    EXPECT_FALSE(own->enabled());
    EXPECT_TRUE(other->enabled());
}

TEST(LsDisablerTest, AnObjectWithoutAnAnimatorIsLeftAlone) {
    TestWorld w;
    auto* disabler = w.engine.CreateGameObject("Plain")->AddComponent<LsDisabler>();
    EXPECT_NO_THROW(disabler->DisableAnimator());
}

}  // namespace
}  // namespace ry::test
