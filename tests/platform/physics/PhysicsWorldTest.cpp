/*
 * Runs a small physics scene frame by frame and checks three things: how bodies move, what their
 * extensions are told, and what rays, sweeps and overlaps find. An extender gives each body whose
 * object's name starts with "Traced" a tracer, and both append plain lines to one shared journal.
 * The tests then read that journal as an ordered record, so the place of a line matters as much as
 * its presence. The journal outlives a single test, so it is emptied during setup, before the
 * extender joins the world.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace ry::test {
namespace {

// What the world told the extensions of the bodies it extended, in order.
std::vector<std::string> journal;

// Extends the bodies of objects named "Traced...", and writes down what it hears; it leaves
// the sphere colliders out of their shapes.
class Tracer : public BodyExtension {
public:
    explicit Tracer(std::string name) : name_(std::move(name)) {}

    bool Shapes(const Collider& part) const override {
        return !dynamic_cast<const SphereCollider*>(&part);
    }
    void Built(PhysicsBody&, BodyType) override { journal.push_back("built " + name_); }
    void BeforeStep(float) override { journal.push_back("step " + name_); }
    void Placed() override { journal.push_back("placed " + name_); }
    void Collided(GameObject& other, const BodyCollision&) override {
        journal.push_back("hit " + name_ + " " + other.name());
    }
    void Dropped() override { journal.push_back("dropped " + name_); }

private:
    std::string name_;
};

class TracingExtender : public BodyExtender {
public:
    std::unique_ptr<BodyExtension> Extend(GameObject& owner, BodyPlan&) override {
        // A search pinned to position 0 is a prefix test: "TracedA" gives 0, while "Plain" and
        // "Floor" give npos and get no extension.
        if (owner.name().rfind("Traced", 0) != 0) return nullptr;
        return std::make_unique<Tracer>(owner.name());
    }
    // Belongs to the extender and not to a body, so a step adds one "after" however many bodies
    // are traced.
    void AfterStep() override { journal.push_back("after"); }
};

class PhysicsWorldTest : public ::testing::Test, public PhysicsTestScene {
protected:
    void SetUp() override {
        journal.clear();
        physics.AddExtender(std::make_unique<TracingExtender>());
    }
    // An error counted by the engine fails the test even when its own expectations held.
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // Frames until the world has stepped once more.
    void OneStep() {
        // A frame need not contain a step, so the count is watched instead of running a fixed
        // number of frames.
        const int before = physics.stepCount();
        while (physics.stepCount() == before) w.Frames(1);
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};

TEST_F(PhysicsWorldTest, ABodyFallsAndRestsOnTheFloor) {
    GameObject* crate = w.engine.CreateGameObject("Crate");
    crate->transform().SetPosition({0, 5, 0});
    auto* box = crate->AddComponent<BoxCollider>();
    box->bodyType = BodyType::Dynamic;
    box->mass = 10;
    w.Wait(0.5);
    // Below 4.0 means it has dropped more than one unit in the first half second.
    EXPECT_LT(crate->transform().position().y, 4.0f);
    w.Wait(3);
    // The floor is 1 thick and centred at -0.5, so its top is at 0 and a box 1 high rests with its
    // centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, ExtensionsHearOfTheirBodiesBeforeEachStepInTheOrderTheyJoined) {
    GameObject* a = Crate("TracedA", {0, 3, 0});
    // Made between the two traced crates, to show that a body without an extension leaves no gap
    // or line in the journal.
    Crate("Plain", {5, 3, 0});
    GameObject* b = Crate("TracedB", {-5, 3, 0});
    OneStep();
    EXPECT_EQ(journal, (std::vector<std::string>{"built TracedA", "built TracedB", "step TracedA",
                                                 "step TracedB", "after"}));
    for (int k = 0; k < 30; ++k) w.Frames(1);
    // Once a step each, whatever the frames did.
    EXPECT_EQ(Count("step TracedA"), physics.stepCount());
    // The journal has not been cleared since setup, so its counts cover the same steps as the
    // world's own counter.
    EXPECT_EQ(Count("step TracedB"), physics.stepCount());
    EXPECT_EQ(Count("after"), physics.stepCount());
    EXPECT_TRUE(physics.ExtensionOf<Tracer>(*a));
    EXPECT_TRUE(physics.ExtensionOf<Tracer>(*b));
    EXPECT_FALSE(physics.ExtensionOf<Tracer>(*w.engine.Find("Plain")));
    EXPECT_FALSE(physics.ExtensionOf<Tracer>(*w.engine.Find("Floor")));
}

TEST_F(PhysicsWorldTest, APlacedOrDroppedBodyTellsItsExtension) {
    GameObject* a = Crate("TracedA", {0, 3, 0});
    OneStep();
    // No frame runs between the call and the check, so the extension must hear of the move during
    // the call itself. The same holds for the deactivation below.
    physics.Teleport(*a, {10, 3, 10}, Quat{});
    EXPECT_EQ(journal.back(), "placed TracedA");
    a->SetActive(false);
    EXPECT_EQ(journal.back(), "dropped TracedA");
    EXPECT_FALSE(physics.ExtensionOf<Tracer>(*a));
    // With the old lines gone, the front of the journal is the first thing heard after the crate
    // returns.
    journal.clear();
    // Back in the world: a new body, and a new extension with it.
    a->SetActive(true);
    OneStep();
    EXPECT_EQ(journal.front(), "built TracedA");
}

TEST_F(PhysicsWorldTest, APartLeftOutOfTheShapeStaysInTheBody) {
    for (const char* name : {"TracedA", "Plain"}) {
        SCOPED_TRACE(name);
        GameObject* crate = Crate(name, {0, 0.5f, 0});
        GameObject* ball = w.engine.CreateGameObject("Ball", crate);
        ball->transform().localPosition = {0, 0, 3};
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        // The ray runs along x at z = 3. The crate ends at z = 0.5 and the ball spans 2.5 to 3.5,
        // so only the ball can be hit. No frame has run since the objects were made, so the query
        // must already see them.
        auto hit = physics.Raycast({-5, 0.5f, 3}, {1, 0, 0}, 10);
        EXPECT_EQ(physics.bodyCount(), 2);  // the floor and the crate, ball and all
        const bool traced = std::string(name) == "TracedA";
        EXPECT_EQ(hit.has_value(), !traced);
        // Removed at once, or the second round would count three bodies instead of two.
        w.engine.DestroyImmediate(crate);
    }
}

TEST_F(PhysicsWorldTest, QueriesForStaticsPassThroughMovingBodies) {
    Crate("Crate", {0, 0.5f, 0});
    Wall("Wall", {0, 1, 4}, {4, 2, 0.5f});
    w.Frames(1);
    for (Solids solids : {Solids::All, Solids::Static}) {
        const bool all = solids == Solids::All;
        SCOPED_TRACE(all ? "all" : "static");
        // Along this line the crate's near face is at z = -0.5 and the wall's at 4 - 0.25 = 3.75.
        // The crate is met first unless moving bodies are ignored.
        const auto ray = physics.Raycast({0, 0.5f, -5}, {0, 0, 1}, 20, nullptr, solids);
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->body->name(), all ? "Crate" : "Wall");
        // Takes a start and an end point, where the ray above takes a direction and a length.
        const auto sweep = physics.SphereCast({0, 0.5f, -5}, {0, 0.5f, 10}, 0.2f, nullptr, solids);
        ASSERT_TRUE(sweep);
        EXPECT_EQ(sweep->body->name(), all ? "Crate" : "Wall");
        std::vector<std::string> touched;
        // The sphere spans heights 0.2 to 0.8, clear of the floor at 0, so the crate is the only
        // thing it can touch.
        for (Collider* c : physics.OverlapSphere({0, 0.5f, 0}, 0.3f, nullptr, solids))
            touched.push_back(c->gameObject().name());
        EXPECT_EQ(touched, all ? std::vector<std::string>{"Crate"} : std::vector<std::string>{});
    }
    // The floor is static: a sphere resting on it touches it either way.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 8}, 0.3f, nullptr, Solids::Static).size(), 1u);
}

TEST_F(PhysicsWorldTest, ANewContactReachesTheExtensionOnceAndTheExtenderAfterIt) {
    Crate("TracedA", {0, 1, 0});
    w.Wait(3);  // it falls, lands and rests
    // Three seconds include many steps at rest, so a count of 1 shows that a lasting contact is
    // not reported again. It is an ASSERT because the neighbours of the found line are read next.
    ASSERT_EQ(Count("hit TracedA Floor"), 1);
    const auto hit = std::find(journal.begin(), journal.end(), "hit TracedA Floor");
    // With one traced body, these neighbours place the hit inside a single step: after BeforeStep
    // and before AfterStep.
    EXPECT_EQ(*std::prev(hit), "step TracedA");
    EXPECT_EQ(*std::next(hit), "after");
}

}  // namespace
}  // namespace ry::test
