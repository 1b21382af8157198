// The small behaviours scene authors put on objects: facing the player's car, showing the
// chosen car's model, and the waypoint markers.
#include <gtest/gtest.h>

#include <vector>

#include "battle/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "progress/Keys.h"
#include "scene/LookAtScript.h"
#include "scene/PlayerOnEnable.h"
#include "scene/Waypoint.h"
#include "scene/WaypointManager.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// A battle controller with one car template and no levels: the car spawns at the origin.
GameManager* AddController(Engine& e) {
    auto* gm = e.CreateGameObject("GameManager")->AddComponent<GameManager>();
    // The template is a name with a function that sets up the spawned root. Here it only adds the
    // Player tag.
    gm->PlayerCars.push_back({"PlayerCar", [](GameObject& root) { root.SetTag("Player"); }});
    return gm;
}

// Both vectors have length one, so their dot product is 1 only when they point the same way. The
// tolerance absorbs rounding. Roll around the forward axis is not checked, and the point must
// differ from the object's position, or there is no direction to compare.
void ExpectFacing(const GameObject& o, Vec3 point) {
    const Vec3 forward = o.transform().forward();
    const Vec3 wanted = (point - o.transform().position()).Normalized();
    EXPECT_NEAR(Vec3::Dot(forward, wanted), 1.0f, 1e-5f);
}

TEST(LookAtScript, FacesThePlayersCarWhereverItGoes) {
    TestWorld w;
    w.store.SetInt(keys::menuStart, 1);
    GameManager* gm = AddController(w.engine);
    GameObject* turret = w.engine.CreateGameObject("Turret");
    // The turret stands away from the origin, where the car spawns, so there is a real direction
    // to face: along negative x.
    turret->transform().SetPosition({10, 0, 0});
    auto* look = turret->AddComponent<LookAtScript>();
    w.Frames(1);

    ASSERT_TRUE(gm->PlayerCar);
    EXPECT_EQ(look->target.get(), gm->PlayerCar.get());
    ExpectFacing(*turret, Vec3::zero());

    // The car is now 20 units from the turret along positive z, a quarter turn from before. Facing
    // it after one more frame shows that the direction is updated as the car moves, not just set
    // at the start.
    gm->PlayerCar->transform().SetPosition({10, 0, 20});
    w.Frames(1);
    ExpectFacing(*turret, {10, 0, 20});
}

TEST(LookAtScript, FindsTheControllerByTypeWhenNoneIsRegistered) {
    TestWorld w;
    w.store.SetInt(keys::menuStart, 1);
    GameManager* gm = AddController(w.engine);
    // This frame lets the controller start and spawn its car. The static pointer is cleared only
    // afterwards and the turret is added last, so the turret must find the controller by its type.
    w.Frames(1);
    GameManager::intance = nullptr;

    auto* look = w.engine.CreateGameObject("Turret")->AddComponent<LookAtScript>();
    w.Frames(1);
    EXPECT_EQ(look->target.get(), gm->PlayerCar.get());
}

TEST(LookAtScript, WithoutAControllerKeepsItsAuthoredTarget) {
    TestWorld w;
    GameObject* post = w.engine.CreateGameObject("Post");
    post->transform().SetPosition({0, 0, -5});
    GameObject* turret = w.engine.CreateGameObject("Turret");
    auto* look = turret->AddComponent<LookAtScript>();
    // The target is set by hand. With no controller in the world it must be neither replaced nor
    // cleared, and its absence must not be logged as an error.
    look->target = post;
    w.Frames(1);
    EXPECT_EQ(look->target.get(), post);
    ExpectFacing(*turret, {0, 0, -5});
    EXPECT_EQ(w.engine.errorCount(), 0);
}

class PlayerOnEnableTest : public ::testing::Test {
protected:
    // Car models 0 to 2; model 0 shown as authored, the others hidden.
    void Build(std::vector<bool> shown = {true, false, false}) {
        Engine::BuildScope scope(w.engine);
        show = w.engine.CreateGameObject("Showroom")->AddComponent<PlayerOnEnable>();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            GameObject* model = w.engine.CreateGameObject("Car" + std::to_string(i));
            model->SetActive(shown[i]);
            models.push_back(model);
            show->Cars.emplace_back(model);
        }
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        // The result follows creation order, so position i is car i.
        for (GameObject* m : models) out.push_back(m->activeSelf());
        return out;
    }

    TestWorld w;
    PlayerOnEnable* show = nullptr;
    std::vector<GameObject*> models;
};

TEST_F(PlayerOnEnableTest, ShowsTheChosenCarAndLeavesTheOthers) {
    w.store.SetInt(keys::CurrentCar, 2);
    Build();
    w.Frames(1);
    EXPECT_EQ(show->CarNo, 2);
    // Car 0 stays visible beside car 2: the component only shows the chosen model and hides none.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
}

TEST_F(PlayerOnEnableTest, EmptyStoreShowsCarZero) {
    // All models begin hidden, so a visible car 0 must have been switched on. A missing stored
    // choice counts as 0.
    Build({false, false, false});
    w.Frames(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST(PlayerOnEnable, CarWithoutAModelLeavesTheModelsAsTheyAre) {
    // The list below has two slots. 3 lies past its end, -1 lies before it, and 1 hits the empty
    // slot, so each value reaches a different way of having no model.
    for (int stored : {3, -1, 1}) {
        SCOPED_TRACE(stored);
        // A new world for each value keeps the store and objects of one pass out of the next.
        TestWorld fresh;
        fresh.store.SetInt(keys::CurrentCar, stored);
        auto* s = fresh.engine.CreateGameObject("Showroom")->AddComponent<PlayerOnEnable>();
        GameObject* only = fresh.engine.CreateGameObject("Car0");
        only->SetActive(false);
        s->Cars.emplace_back(only);
        s->Cars.emplace_back(nullptr);
        fresh.Frames(1);
        EXPECT_FALSE(only->activeSelf());
        EXPECT_EQ(fresh.engine.errorCount(), 0);
    }
}

TEST(Waypoint, HidesItsOwnRendererOnly) {
    TestWorld w;
    GameObject* marker = w.engine.CreateGameObject("Marker");
    auto* markerLook = marker->AddComponent<MeshRenderer>();
    marker->AddComponent<Waypoint>();
    // This marker has no renderer to hide, which must pass without an error.
    GameObject* bare = w.engine.CreateGameObject("Bare");
    bare->AddComponent<Waypoint>();
    auto* other = w.engine.CreateGameObject("Prop")->AddComponent<MeshRenderer>();
    w.Frames(1);
    EXPECT_FALSE(markerLook->enabled());
    EXPECT_TRUE(other->enabled());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

TEST(WaypointManager, CollectsTheActiveMarkersInCreationOrder) {
    TestWorld w;
    std::vector<Waypoint*> active;
    {
        Engine::BuildScope scope(w.engine);
        for (int i = 0; i < 4; ++i) {
            GameObject* o = w.engine.CreateGameObject("Marker" + std::to_string(i));
            auto* marker = o->AddComponent<Waypoint>();
            // Marker 2 is inactive and must be left out, so the expected list is markers 0, 1 and
            // 3 in that order.
            if (i == 2)
                o->SetActive(false);
            else
                active.push_back(marker);
        }
        w.engine.CreateGameObject("Manager")->AddComponent<WaypointManager>();
    }
    w.Frames(1);
    auto* manager = FindObjectOfType<WaypointManager>();
    // The sizes are asserted first, because the loop below indexes the manager's list by the
    // expected length.
    ASSERT_EQ(manager->Waypoints.size(), active.size());
    for (std::size_t i = 0; i < active.size(); ++i)
        EXPECT_EQ(manager->Waypoints[i].get(), active[i]);
}

}  // namespace
}  // namespace ry::test
