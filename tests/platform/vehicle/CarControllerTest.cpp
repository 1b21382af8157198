/*
 * Checks which collisions a car counts as damaging, which car is taken as the player's, and how an
 * AI driver picks and steers at its target. The first fixture swaps the damage rule for a
 * recorder, so a collision can be followed from its thresholds to the rule call without real
 * damage. The second sets an enemy and a tagged player apart on the x axis and reads the controls
 * the driver produces. Both fixtures also fail a test during which the engine counted an error.
 */
#include "platform/vehicle/CarController.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestWorld.h"

namespace ry::test {
namespace {

struct RuleCall {
    CarController* car;
    GameObject* other;
};
// Kept at namespace scope because RecordRule is a free function with no fixture to write to. It
// outlives each test, so SetUp has to empty it.
std::vector<RuleCall> ruleCalls;

void RecordRule(CarController& car, GameObject& other) {
    ruleCalls.push_back({&car, &other});
}

class CarControllerTest : public ::testing::Test {
protected:
    // The rule belongs to the class, not to one car, so a test that sets it to null would leave it
    // off for the next one; it is installed again here each time. Layer 3 gives the mask cases a
    // known bit to set or clear.
    void SetUp() override {
        CarController::SetDamageRule(&RecordRule);
        ruleCalls.clear();
        car = w.engine.CreateGameObject("Car")->AddComponent<CarController>();
        other = w.engine.CreateGameObject("Other");
        other->layer = 3;
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    CarCollision Hit() const { return CarCollision{other, 2, 10.0f, 10.0f}; }

    TestWorld w;
    CarController* car = nullptr;
    GameObject* other = nullptr;
};

struct DamagingCase {
    const char* what;
    int contacts;
    float speed;
    float impact;
    bool useDamage;
    unsigned layers;
    bool damaging;
};

TEST_F(CarControllerTest, OnlyCollisionsPassingEveryThresholdAreDamaging) {
    // Each rejected row differs from the first in a single field, so a failure points to one
    // check. The limits are inclusive: 4 passes for both speed and impact, while 3.9 in either one
    // fails.
    const DamagingCase cases[] = {
        {"hard hit", 2, 10, 10, true, ~0u, true},
        {"exactly at the force", 1, 4, 4, true, ~0u, true},
        {"no contact point", 0, 10, 10, true, ~0u, false},
        {"too slow", 2, 3.9f, 10, true, ~0u, false},
        {"glancing impact", 2, 10, 3.9f, true, ~0u, false},
        {"damage off", 2, 10, 10, false, ~0u, false},
        {"layer not damaging", 2, 10, 10, true, ~(1u << 3), false},
        {"only that layer", 2, 10, 10, true, 1u << 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One car serves all rows, so both settings are written every time; otherwise "damage off"
        // would carry over into the rows after it.
        car->useDamage = c.useDamage;
        car->damageLayers = c.layers;
        EXPECT_EQ(car->IsDamaging({other, c.contacts, c.speed, c.impact}), c.damaging);
    }
}

// The mask has 32 bits, and shifting by 40 or -1 is undefined in C++, so the layer's range must be
// tested before any shift.
TEST_F(CarControllerTest, LayersBeyondTheMaskAndMissingBodiesNeverDamage) {
    other->layer = 40;
    EXPECT_FALSE(car->IsDamaging(Hit()));
    other->layer = -1;
    EXPECT_FALSE(car->IsDamaging(Hit()));
    EXPECT_FALSE(car->IsDamaging({nullptr, 2, 10, 10}));
}

TEST_F(CarControllerTest, HandlingEndsWithTheRuleOnlyForDamagingCollisions) {
    // Two contacts as in Hit(), but speed and impact of 1 fall short of the limits, so the rule
    // must not be reached.
    car->HandleCollision({other, 2, 1.0f, 1.0f});
    EXPECT_TRUE(ruleCalls.empty());

    car->HandleCollision(Hit());
    ASSERT_EQ(ruleCalls.size(), 1u);
    EXPECT_EQ(ruleCalls[0].car, car);
    EXPECT_EQ(ruleCalls[0].other, other);
}

TEST_F(CarControllerTest, WithoutARuleACollisionDoesNothing) {
    CarController::SetDamageRule(nullptr);
    car->HandleCollision(Hit());
    car->ApplyDamageRule(*other);
    EXPECT_TRUE(ruleCalls.empty());
}

// The driver on the child seat shows that the lookup stays on the car's own object and does not
// search its children.
TEST_F(CarControllerTest, OnlyADriverOnTheCarItselfMakesItAIDriven) {
    EXPECT_FALSE(car->HasAIController());
    GameObject* child = w.engine.CreateGameObject("Seat", &car->gameObject());
    child->AddComponent<AIDriver>();
    EXPECT_FALSE(car->HasAIController());
    car->gameObject().AddComponent<AIDriver>();
    EXPECT_TRUE(car->HasAIController());
}

TEST_F(CarControllerTest, ThePlayersCarIsTheFirstLivePlayerCarNoAIDrives) {
    EXPECT_EQ(PlayerCar(w.engine), nullptr);  // "Car" is untagged
    auto player = [&](const char* name) {
        GameObject* o = w.engine.CreateGameObject(name);
        o->SetTag("Player");
        return o->AddComponent<CarController>();
    };
    // Creation order matters: each car made before "Mine" is ruled out for a different reason
    // below, and "Later" would qualify but comes after it. No frame runs between Destroy and the
    // lookup, so a car awaiting destruction has to be skipped at once.
    CarController* hidden = player("Hidden");
    CarController* driven = player("Driven");
    CarController* leaving = player("Leaving");
    CarController* mine = player("Mine");
    player("Later");
    w.engine.CreateGameObject("Tagged")->SetTag("Player");  // no car at all
    hidden->gameObject().SetActive(false);
    driven->gameObject().AddComponent<AIDriver>();
    w.engine.Destroy(&leaving->gameObject());
    EXPECT_EQ(PlayerCar(w.engine), mine);
}

class AIDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        enemy = w.engine.CreateGameObject("Enemy");
        enemyCar = enemy->AddComponent<CarController>();
        driver = enemy->AddComponent<AIDriver>();
        player = w.engine.CreateGameObject("Player");
        player->SetTag("Player");
        player->AddComponent<CarController>();
        player->transform().SetPosition({20, 0, 0});
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    float Gap() const {
        Vec3 d = player->transform().position() - enemy->transform().position();
        d.y = 0;
        return d.Magnitude();
    }

    TestWorld w;
    GameObject* enemy = nullptr;
    GameObject* player = nullptr;
    CarController* enemyCar = nullptr;
    AIDriver* driver = nullptr;
};

TEST_F(AIDriverTest, FindsThePlayerAndSteersTowardIt) {
    driver->FixedUpdate();
    EXPECT_EQ(driver->target.get(), player);
    EXPECT_GT(driver->controls().throttle, 0.0f);
    // The player lies to the right of a car facing +z.
    EXPECT_GT(driver->controls().steer, 0.0f);
    EXPECT_FALSE(driver->controls().brake);
    // Straight ahead: no steering.
    player->transform().SetPosition({0, 0, 20});
    // The target is already set, so this step shows that its position is read afresh rather than
    // remembered from the first.
    driver->FixedUpdate();
    EXPECT_NEAR(driver->controls().steer, 0.0f, 0.01f);
}

TEST_F(AIDriverTest, NeverAsksForMoreThanItsTopSpeed) {
    enemyCar->maxSpeed = 30;
    driver->maxSpeed = 11;
    driver->FixedUpdate();
    EXPECT_EQ(enemyCar->maxSpeed, 11.0f);
}

TEST_F(AIDriverTest, AHiddenPlayerLeavesTheEnemyIdle) {
    player->SetActive(false);
    w.Wait(1.0);
    EXPECT_EQ(enemy->transform().position(), Vec3{});
    EXPECT_EQ(driver->controls().throttle, 0.0f);
    EXPECT_TRUE(driver->controls().brake);
}

// The post lies on -x and the tagged player on +x, so the sign of the steering tells which of the
// two is being chased.
TEST_F(AIDriverTest, AnExplicitTargetWinsOverThePlayerTag) {
    GameObject* post = w.engine.CreateGameObject("Post");
    post->transform().SetPosition({-10, 0, 0});
    driver->target = post;
    w.Wait(0.5);
    EXPECT_EQ(driver->target.get(), post);
    EXPECT_LT(driver->controls().steer, 0.0f);  // to the left
}

}  // namespace
}  // namespace ry::test
