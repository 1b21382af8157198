/*
 * Checks which colliders a blast reaches, how a launcher sends a rocket off and what ends a
 * flight. The explosion rule is a static hook on Rocket; here it is a recorder that appends each
 * collider it is given to a file-wide list, which the tests then read. The fixture installs the
 * recorder and empties the list before each test, so results do not carry over. The targeting and
 * explosion tests call Rocket's static functions with no rocket in the world, while the flight
 * tests build one and step it.
 */
#include "platform/weapon/Rocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

std::vector<Collider*> blasted;

void RecordBlast(Collider& c) {
    blasted.push_back(&c);
}

class RocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rule outlives a test, and one test below sets it to null, so it has to be installed
        // afresh each time.
        Rocket::SetExplosionRule(&RecordBlast);
        blasted.clear();
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // A car root with a box body at `at`.
    GameObject* Car(const char* name, Vec3 at) {
        GameObject* car = w.engine.CreateGameObject(name);
        car->transform().SetPosition(at);
        car->AddComponent<CarController>();
        // Half the length is 2, so a car centred at z 12 has its near face at z 10; the distances
        // in the tests below rest on this.
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        return car;
    }
    static bool Has(const std::vector<Collider*>& v, const Collider* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    }

    TestWorld w;
};

TEST_F(RocketTest, TargetsReachCollidersByTheirNearestExtent) {
    GameObject* near = w.engine.CreateGameObject("Near");
    near->transform().SetPosition({0, 0, 7});
    auto* sphere = near->AddComponent<SphereCollider>();
    sphere->radius = 1.5f;  // centre 7 away, surface 5.5: inside a radius of 6

    GameObject* far = w.engine.CreateGameObject("Far");
    far->transform().SetPosition({0, 0, 9});
    auto* farBox = far->AddComponent<BoxCollider>();
    farBox->size = {1, 1, 4};  // half-extent max 2: surface 7

    GameObject* scaled = w.engine.CreateGameObject("Scaled");
    scaled->transform().SetPosition({-8, 0, 0});
    scaled->transform().localScale = {3, 3, 3};
    auto* scaledBox = scaled->AddComponent<BoxCollider>();  // half-extent 1.5: surface 6.5
    scaledBox->size = {1, 1, 1};

    GameObject* offset = w.engine.CreateGameObject("Offset");
    offset->transform().SetPosition({0, 0, -10});
    auto* shifted = offset->AddComponent<SphereCollider>();
    // The object itself stands 10 away, so the sphere is in reach of 6 only if the collider's own
    // centre is used.
    shifted->center = {0, 0, 5};  // world centre 5 away

    auto targets = Rocket::Targets(w.engine, {}, 6, nullptr);
    EXPECT_TRUE(Has(targets, sphere));
    EXPECT_FALSE(Has(targets, farBox));
    EXPECT_FALSE(Has(targets, scaledBox));
    EXPECT_TRUE(Has(targets, shifted));
    // 8 - 1.5 = 6.5 is within 7. Were the scale ignored, the half-extent would be 0.5 and the
    // surface 7.5 away, still out of reach.
    EXPECT_TRUE(Has(Rocket::Targets(w.engine, {}, 7, nullptr), scaledBox));
}

TEST_F(RocketTest, TargetsLeaveOutTriggersInactiveAndTheOwnersOwnColliders) {
    GameObject* shooter = Car("Shooter", {});
    GameObject* wheel = w.engine.CreateGameObject("Wheel", shooter);
    auto* wheelCollider = wheel->AddComponent<SphereCollider>();
    GameObject* enemy = Car("Enemy", {0, 0, 3});
    // The zone sits at the blast's centre, so distance cannot be what keeps it out; the same goes
    // for the hidden car 1 m away.
    auto* trigger = w.engine.CreateGameObject("Zone")->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    GameObject* hidden = Car("Hidden", {1, 0, 0});
    hidden->SetActive(false);

    auto targets = Rocket::Targets(w.engine, {}, 6, wheel);  // any part names its car
    // Five colliders lie in reach: the shooter's box and wheel, the enemy, the zone and the hidden
    // car. Just the enemy's is left.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], enemy->GetComponent<Collider>());

    // With no owner the shooter's box and wheel become targets, while triggers and inactive
    // objects stay out.
    auto everyone = Rocket::Targets(w.engine, {}, 6, nullptr);
    EXPECT_TRUE(Has(everyone, wheelCollider));
    EXPECT_TRUE(Has(everyone, shooter->GetComponent<Collider>()));
    EXPECT_FALSE(Has(everyone, trigger));
    EXPECT_FALSE(Has(everyone, hidden->GetComponent<Collider>()));
}

TEST_F(RocketTest, AnExplosionRunsTheRuleOncePerTarget) {
    GameObject* a = Car("A", {0, 0, 2});
    GameObject* wheel = w.engine.CreateGameObject("Wheel", a);
    auto* wheelCollider = wheel->AddComponent<SphereCollider>();
    Car("Away", {0, 0, 50});

    Rocket::ExplodeAt(w.engine, {}, 6);
    // One car gives two calls, one for its box and one for its wheel: the rule runs per collider,
    // so a rule that acts on whole cars must expect repeats.
    ASSERT_EQ(blasted.size(), 2u);
    EXPECT_TRUE(Has(blasted, a->GetComponent<Collider>()));
    EXPECT_TRUE(Has(blasted, wheelCollider));

    Rocket::SetExplosionRule(nullptr);
    Rocket::ExplodeAt(w.engine, {}, 6);  // no rule installed: the blast harms nothing
    EXPECT_EQ(blasted.size(), 2u);
}

TEST_F(RocketTest, AnExplosionShowsABlastWhereItHappenedThatClearsItselfAway) {
    Rocket::SetBlastLook(w.engine, "explosion");
    Rocket::ExplodeAt(w.engine, {3, 1, -4}, 6);
    GameObject* blast = w.engine.Find("RocketExplosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->transform().position(), (Vec3{3, 1, -4}));
    auto* burst = blast->GetComponent<ParticleEffect>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(burst->look, "explosion");
    // Whole frames at 60 a second, rounded up, plus two to spare for the removal: a duration of
    // 1.5 would give 92.
    const int frames = static_cast<int>(std::ceil(burst->duration * 60)) + 2;
    w.Frames(frames);
    EXPECT_EQ(w.engine.Find("RocketExplosion"), nullptr);
}

TEST_F(RocketTest, FireLaunchesFromTheMuzzleOwnedByTheCar) {
    GameObject* car = Car("Player", {5, 0, 0});
    car->transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
    GameObject* mount = w.engine.CreateGameObject("RocketLaucher", car);
    auto* launcher = mount->AddComponent<LauncherController>();
    // The prefab's function sets up the rocket's root, and the speed of 30 it sets must survive
    // the launch.
    launcher->rocket =
        Prefab{"Missile", [](GameObject& root) { root.AddComponent<Rocket>()->speed = 30; }};

    launcher->Fire();
    launcher->Fire();
    EXPECT_EQ(launcher->shotsFired, 2);
    auto rockets = w.engine.FindObjectsOfType<Rocket>();
    ASSERT_EQ(rockets.size(), 2u);
    Rocket* r = rockets[0];
    EXPECT_EQ(r->owner.get(), car);
    EXPECT_EQ(r->speed, 30);
    // Unparented, the rocket does not follow the car's later moves and turns.
    EXPECT_EQ(r->gameObject().parent(), nullptr);
    // The muzzle offset is along the launcher's forward, which is the car's (+x).
    const Vec3 muzzle = mount->transform().TransformPoint(launcher->muzzleOffset);
    EXPECT_LT(Vec3::Distance(r->transform().position(), muzzle), 1e-4f);
    // The mount is at the car's origin, x 5; the other 1.5 is the muzzle offset, turned from +z to
    // +x with the car.
    EXPECT_NEAR(r->transform().position().x, 6.5f, 1e-4f);
    EXPECT_GT(Vec3::Dot(r->transform().forward(), Vec3::right()), 0.999f);
}

TEST_F(RocketTest, ALauncherWithoutAModelStillFiresABareRocket) {
    GameObject* car = Car("Player", {});
    auto* launcher = w.engine.CreateGameObject("Mount", car)->AddComponent<LauncherController>();
    launcher->Fire();
    Rocket* r = w.engine.FindObjectOfType<Rocket>();
    ASSERT_NE(r, nullptr);
    // The launcher hangs on a child object, yet the owner is the car at the root.
    EXPECT_EQ(r->owner.get(), car);
    EXPECT_EQ(launcher->shotsFired, 1);
}

class RocketFlightTest : public RocketTest {
protected:
    Rocket* Launch(GameObject* owner, Vec3 at = {}) {
        GameObject* o = w.engine.CreateGameObject("Rocket");
        o->transform().SetPosition(at);
        Rocket* r = o->AddComponent<Rocket>();
        // Set before any frame runs, so the first step already knows whose car to pass through.
        r->owner = owner;
        return r;
    }
};

TEST_F(RocketFlightTest, FliesAlongItsForwardAtItsSpeed) {
    Rocket* r = Launch(nullptr);
    w.Frames(1);  // starts it
    // Measured after the starting frame, so any movement in that frame does not count towards the
    // ten steps.
    const Vec3 start = r->transform().position();
    for (int i = 0; i < 10; ++i) r->FixedUpdate();
    EXPECT_NEAR(r->transform().position().z - start.z, r->speed * Time::fixedDeltaTime() * 10,
                1e-3f);
    EXPECT_TRUE(blasted.empty());
}

TEST_F(RocketFlightTest, BlowsUpAtTheEndOfItsLifetimeAndIsGone) {
    GameObject* bystander = Car("Bystander", {0, 0, -4.5f});  // behind it, out of reach
    // A Ref turns false once its rocket is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle.
    Ref<Rocket> r(Launch(nullptr));
    // Standing still, it blows up at the origin. The bystander's near face is 4.5 - 2 = 2.5 away:
    // too far to touch the rocket, near enough for the blast.
    r->speed = 0;
    w.Wait(r->lifetime - 0.1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(blasted.empty());
    w.Wait(0.2);
    EXPECT_FALSE(r);
    ASSERT_EQ(blasted.size(), 1u);
    EXPECT_EQ(blasted[0], bystander->GetComponent<Collider>());
}

TEST_F(RocketFlightTest, HitsTheFirstCarItReachesButNeverItsOwner) {
    GameObject* shooter = Car("Shooter", {});
    GameObject* target = Car("Target", {0, 0, 12});
    Ref<Rocket> r(Launch(shooter, {0, 0, 1}));  // starts inside its owner's body
    // Long enough for several steps from inside the shooter's box, which must not set the rocket
    // off; the target's near face is still 9 m ahead at launch.
    w.Wait(0.15);
    EXPECT_TRUE(r);
    EXPECT_TRUE(blasted.empty());
    w.Wait(0.3);
    EXPECT_FALSE(r);
    // The blast reaches the target; the owner is never its own victim.
    EXPECT_TRUE(Has(blasted, target->GetComponent<Collider>()));
    EXPECT_FALSE(Has(blasted, shooter->GetComponent<Collider>()));
}

TEST_F(RocketFlightTest, PropsAndTriggersDoNotStopARocket) {
    GameObject* wall = w.engine.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 0, 5});
    wall->AddComponent<BoxCollider>();  // no car: the rocket flies through
    // This one does have a CarController, so being a trigger is all that lets the rocket through.
    auto* zone = Car("Zone", {0, 0, 8})->GetComponent<Collider>();
    zone->isTrigger = true;
    Ref<Rocket> r(Launch(nullptr));
    w.Wait(0.5);
    EXPECT_TRUE(r);
}

TEST_F(RocketFlightTest, ExplodesOnceEvenWhenAFrameRunsSeveralSteps) {
    // The box spans z -1.5 to 2.5, so the rocket starts inside it and has a hit to report from its
    // first step.
    Car("Target", {0, 0, 0.5f});
    Ref<Rocket> r(Launch(nullptr));
    w.Frames(1);
    w.engine.Frame(0.1);  // five fixed steps in one frame
    EXPECT_FALSE(r);
    // The target has a single collider, so a second explosion in a later step would make this 2.
    EXPECT_EQ(blasted.size(), 1u);
}

}  // namespace
}  // namespace ry::test
