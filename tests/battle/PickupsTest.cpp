/*
 * Sends cars into pick-ups, healing zones and jump ramps and checks what the entry leaves behind:
 * health flags, launcher and camera state, stored keys, sounds and vibrations. The fixture
 * prepares the screen, sound player and player's car; a test places a zone, calls Enter and moves
 * time on with Wait. Clips() hands over the sounds since its previous call, while the vibration
 * count keeps running, so looping tests compare it with a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/HealerManager.h"
#include "battle/JumpManager.h"
#include "battle/Pickables.h"
#include "platform/engine/Time.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry::test {
namespace {

class PickupsTest : public BattleFixture {
protected:
    // The base set-up comes first because the screen, sound player and car are added to what it
    // builds. Clearing events after the first frame keeps start-up noise out of the checks.
    void SetUp() override {
        BattleFixture::SetUp();
        ui = BattleScreen();
        sound = Sound();
        player = PlayerCar();
        w.Frames(1);
        w.engine.events().Clear();
    }

    // ZoneAt returns the component and passes its object back through o, which Enter and the
    // activeSelf checks need. The flags are independent, so a test can also set several or none.
    GameObject* PickUp(bool power, bool shield, bool rocket, bool crate) {
        GameObject* o = nullptr;
        auto* p = ZoneAt<Pickables>("PickUp", o);
        p->isPower = power;
        p->isShield = shield;
        p->isRocket = rocket;
        p->isCrate = crate;
        return o;
    }
    GameObject* Power() { return PickUp(true, false, false, false); }
    GameObject* Shield() { return PickUp(false, true, false, false); }
    GameObject* Rocket() { return PickUp(false, false, true, false); }
    GameObject* Crate() { return PickUp(false, false, false, true); }

    HealthManager& health() const { return Health(player); }
    Tween& launcher() const { return *health().RocketLaucher->GetComponent<Tween>(); }

    UIController* ui = nullptr;
    SoundManager* sound = nullptr;
    GameObject* player = nullptr;
};

struct TimedCase {
    const char* what;
    bool power;
    const char* clip;
};

// Checks both sides of the limit: on at 9.9 s, off at 9.9 + 0.2 = 10.1 s.
TEST_F(PickupsTest, PowerAndShieldLastTenSecondsOfGameTime) {
    const TimedCase cases[] = {{"power", true, "power"}, {"shield", false, "shield"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // References, so the checks after the waits read the live flag and not a copy from the
        // moment of entry.
        bool& flag = c.power ? health().hasPowerPick : health().hasShieldPick;
        ParticleEffect& effect = c.power ? *health().PowerPickUp : *health().ShieldPickUp;
        const int buzzes = w.device.vibrations();
        GameObject* pickUp = c.power ? Power() : Shield();

        Enter(pickUp, player);
        EXPECT_TRUE(flag);
        EXPECT_TRUE(effect.isPlaying());
        EXPECT_EQ(Clips(), std::vector<std::string>{c.clip});
        EXPECT_EQ(w.device.vibrations(), buzzes + 1);
        EXPECT_FALSE(pickUp->activeSelf());

        w.Wait(9.9);
        EXPECT_TRUE(flag);
        w.Wait(0.2);
        EXPECT_FALSE(flag);
    }
}

// The second pick-up comes at 5.0 s and the last check at 10.1 s. A restarted timer would run to
// 15 s and an extended one to 20 s, so either would still show the flag.
TEST_F(PickupsTest, ASecondPowerPickUpNeitherRestartsNorExtends) {
    Enter(Power(), player);
    w.Wait(5.0);
    GameObject* second = Power();
    Enter(second, player);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(Clips(), (std::vector<std::string>{"power", "power"}));
    EXPECT_EQ(w.device.vibrations(), 2);
    EXPECT_EQ(health().PowerPickUp->playCount(), 1);

    w.Wait(5.1);  // ten seconds after the first
    EXPECT_FALSE(health().hasPowerPick);
}

// Wait counts real time, the shield counts game time. At scale 0 the 30 s add nothing; at 0.5,
// 19.8 s add 9.9 s and a further 0.4 s add 0.2 s, passing the limit.
TEST_F(PickupsTest, TimersHoldWhilePausedAndStretchInSlowMotion) {
    Enter(Shield(), player);
    Time::SetTimeScale(0);
    w.Wait(30.0);
    EXPECT_TRUE(health().hasShieldPick);

    Time::SetTimeScale(0.5f);
    w.Wait(19.8);  // 9.9 s of game time
    EXPECT_TRUE(health().hasShieldPick);
    w.Wait(0.4);
    EXPECT_FALSE(health().hasShieldPick);
}

TEST_F(PickupsTest, ARocketPickUpRaisesTheLauncherOnce) {
    Enter(Rocket(), player);
    EXPECT_TRUE(health().hasRocketPick);
    EXPECT_EQ(launcher().playCount(), 1);
    EXPECT_TRUE(ui->RocketBtn->activeSelf());
    EXPECT_EQ(Clips(), std::vector<std::string>{"rocket"});
    EXPECT_EQ(w.device.vibrations(), 1);

    // The shot: the button goes, the launcher lowers 0.75 s later.
    ui->ShootRocket();
    EXPECT_FALSE(ui->RocketBtn->activeSelf());
    // The checks at 0.7 s and 0.8 s bracket the 0.75 s delay. Progress already reads 0 at the
    // second, so no slow lowering movement is expected.
    w.Wait(0.7);
    EXPECT_GT(launcher().progress(), 0.0f);
    w.Wait(0.1);
    EXPECT_EQ(launcher().progress(), 0.0f);
    EXPECT_FALSE(launcher().isPlaying());

    // A second pick-up after the shot: heard and felt, but no rocket.
    GameObject* second = Rocket();
    Clips();
    Enter(second, player);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(Clips(), std::vector<std::string>{"rocket"});
    EXPECT_EQ(w.device.vibrations(), 2);
    EXPECT_EQ(launcher().playCount(), 1);
    EXPECT_FALSE(ui->RocketBtn->activeSelf());
}

struct OwnLauncherCase {
    const char* what;
    int currentCar;
    int ownedLauncher;  // the car index whose "CarRocket" key holds the marker; -1 none
    bool granted;
};

// The chosen car's own key decides: with car 3 chosen, a marker on car 3 blocks the pick-up, but
// one on car 0 does not.
TEST_F(PickupsTest, ACarWithItsOwnLauncherTakesTheRocketPickUpSilently) {
    const OwnLauncherCase cases[] = {
        {"no launcher bought", 0, -1, true},
        {"car 0 owns one", 0, 0, false},
        {"the chosen car 3 owns one", 3, 3, false},
        {"another car owns one", 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.store.SetInt(keys::CurrentCar, c.currentCar);
        // Writes a value for each car, so the marker of the previous round is overwritten with 0.
        for (int car = 0; car < kCarCount; ++car)
            w.store.SetInt(keys::CarRocket(car), car == c.ownedLauncher ? keys::kUnlockMarker : 0);
        // A granted round leaves this flag set, and the next round, which expects false, would
        // then fail.
        health().hasRocketPick = false;
        Clips();
        const int buzzes = w.device.vibrations();
        GameObject* pickUp = Rocket();

        Enter(pickUp, player);
        EXPECT_FALSE(pickUp->activeSelf());  // gone either way
        EXPECT_EQ(health().hasRocketPick, c.granted);
        EXPECT_EQ(Clips().size(), c.granted ? 1u : 0u);
        EXPECT_EQ(w.device.vibrations(), buzzes + (c.granted ? 1 : 0));
    }
}

TEST_F(PickupsTest, ACrateMarksTheBonusAtOnceButPaysNothingYet) {
    w.store.SetInt(keys::PlayerCurrentCoins, 300);
    sound->PowerUpClip();  // a sound already playing goes on under the crate's
    Clips();
    GameObject* crate = Crate();
    Enter(crate, player);
    EXPECT_EQ(w.store.GetInt(keys::PickedCrate), keys::kFlagSet);
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 300);
    EXPECT_EQ(Clips(), std::vector<std::string>{"crate"});
    // Two voices mean the crate's sound was layered over the earlier one instead of replacing it.
    // The size is asserted first because voices[1] is read next.
    auto voices = sound->gameObject().GetComponent<AudioSource>()->voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[1].oneShot);
    EXPECT_EQ(w.device.vibrations(), 1);
    EXPECT_FALSE(crate->activeSelf());
}

TEST_F(PickupsTest, TheFirstSetFlagDecidesAndAFlaglessPickUpJustGoes) {
    // Three flags are set but the shield alone takes effect, so it is tested before rocket and
    // crate.
    GameObject* both = PickUp(false, true, true, true);  // shield wins
    Enter(both, player);
    EXPECT_TRUE(health().hasShieldPick);
    EXPECT_FALSE(health().hasRocketPick);
    EXPECT_EQ(w.store.GetInt(keys::PickedCrate), 0);

    GameObject* none = PickUp(false, false, false, false);
    Clips();
    const int buzzes = w.device.vibrations();
    Enter(none, player);
    EXPECT_FALSE(none->activeSelf());
    EXPECT_TRUE(Clips().empty());
    EXPECT_EQ(w.device.vibrations(), buzzes);
}

// The collider that enters sits on a child of the car, so the zone has to trace it back to the
// player.
TEST_F(PickupsTest, APartOfThePlayersCarCountsAsThePlayer) {
    GameObject* wheel = w.engine.CreateGameObject("Wheel", player);
    wheel->AddComponent<SphereCollider>();
    GameObject* pickUp = Power();
    Enter(pickUp, wheel);
    EXPECT_TRUE(health().hasPowerPick);
    EXPECT_FALSE(pickUp->activeSelf());
}

TEST_F(PickupsTest, WithoutASoundPlayerPickUpsStillWork) {
    sound->gameObject().SetActive(false);
    GameObject* pickUp = Power();
    Enter(pickUp, player);
    EXPECT_TRUE(health().hasPowerPick);
    EXPECT_EQ(w.device.vibrations(), 1);
    EXPECT_FALSE(pickUp->activeSelf());
}

TEST_F(PickupsTest, EnemiesTriggerNothingAnywhere) {
    GameObject* enemy = EnemyCar();
    // Below full health, so that a heal to 100 given to the enemy by mistake would show.
    Health(enemy).max_health = 25;
    std::vector<GameObject*> pickUps{Power(), Shield(), Rocket(), Crate()};
    GameObject* healer = nullptr;
    ZoneAt<HealerManager>("Healer", healer);
    GameObject* ramp = nullptr;
    auto* jump = ZoneAt<JumpManager>("Jump", ramp);
    auto* camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();

    for (GameObject* zone : pickUps) Enter(zone, enemy);
    Enter(healer, enemy);
    Enter(ramp, enemy);
    for (GameObject* zone : pickUps) EXPECT_TRUE(zone->activeSelf());
    HealthManager& h = Health(enemy);
    EXPECT_FALSE(h.hasPowerPick || h.hasShieldPick || h.hasRocketPick);
    EXPECT_EQ(h.max_health, 25);
    EXPECT_EQ(w.store.GetInt(keys::PickedCrate), 0);
    EXPECT_FALSE(jump->fired());
    EXPECT_EQ(camera->cameraMode, CameraMode::ThirdPerson);
    EXPECT_EQ(camera->cameraSwitchCount(), 0);
    EXPECT_TRUE(Clips().empty());
    EXPECT_EQ(w.device.vibrations(), 0);
}

// max_health acts as the current health here. The zone stays active and is entered twice, the
// second time at 100, where effect, sound and vibration are still expected.
TEST_F(PickupsTest, AHealingZoneRestoresFullHealthOnEveryEntry) {
    GameObject* zone = nullptr;
    ZoneAt<HealerManager>("Healer", zone);
    const int starts[] = {25, 100};
    for (int start : starts) {
        SCOPED_TRACE(start);
        health().max_health = start;
        ui->HealthImage->SetFillAmount(start / 100.0f);
        const int heals = health().HealParticle->playCount();
        const int buzzes = w.device.vibrations();
        Enter(zone, player);
        EXPECT_EQ(health().max_health, 100);
        EXPECT_EQ(ui->HealthImage->fillAmount(), 1.0f);
        EXPECT_EQ(health().HealParticle->playCount(), heals + 1);
        EXPECT_EQ(Clips(), std::vector<std::string>{"health"});
        EXPECT_EQ(w.device.vibrations(), buzzes + 1);
        EXPECT_TRUE(zone->activeSelf());
    }
}

TEST_F(PickupsTest, DisableRocketLowersTheLauncherAfterThreeQuartersOfASecond) {
    health().PlayerPickedRocket();
    // Gives the tween time to rise, since the paused check below needs progress above 0.
    w.Wait(0.5);
    health().disableRocket();
    Time::SetTimeScale(0);  // paused: the launcher waits too
    w.Wait(2.0);
    EXPECT_GT(launcher().progress(), 0.0f);
    Time::SetTimeScale(1);
    w.Wait(0.8);
    EXPECT_EQ(launcher().progress(), 0.0f);
    EXPECT_TRUE(health().hasRocketPick);  // never cleared
}

// Adds a ramp and a camera, which starts in third person with a switch count of 0.
class JumpZoneTest : public PickupsTest {
protected:
    void SetUp() override {
        PickupsTest::SetUp();
        jump = ZoneAt<JumpManager>("Jump", ramp);
        camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    }
    JumpManager* jump = nullptr;
    GameObject* ramp = nullptr;
    VehicleCamera* camera = nullptr;
};

// The entry at 2.0 s must not prolong the view: it is over at 2.0 + 2.1 = 4.1 s, whereas a
// restarted timer would hold it until 6.0 s.
TEST_F(JumpZoneTest, AJumpShowsTheCinematicViewAndResetsAfterFourSeconds) {
    Enter(ramp, player);
    EXPECT_TRUE(jump->fired());
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);

    w.Wait(2.0);
    Enter(ramp, player);  // again within 4 s: nothing
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);
    EXPECT_EQ(camera->cameraSwitchCount(), 0) << "the player's choice is not moved";

    w.Wait(2.1);
    EXPECT_EQ(camera->cameraMode, CameraMode::ThirdPerson);
    EXPECT_FALSE(jump->fired());
    Enter(ramp, player);  // ready for the next jump
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);
}

// The zone becomes ready again only if its reset still finds the cinematic view. Here the camera
// is on the hood by then, so fired() stays true and the second entry changes nothing.
TEST_F(JumpZoneTest, AResetThatFindsTheCameraMovedLeavesTheZoneSpent) {
    Enter(ramp, player);
    camera->ChangeCamera();  // the player's camera button
    ASSERT_EQ(camera->cameraMode, CameraMode::Hood);
    w.Wait(4.1);
    EXPECT_EQ(camera->cameraMode, CameraMode::Hood);
    EXPECT_TRUE(jump->fired());

    Enter(ramp, player);  // spent for the rest of the level
    w.Wait(4.1);
    EXPECT_EQ(camera->cameraMode, CameraMode::Hood);
    EXPECT_EQ(camera->cameraSwitchCount(), 1);
}

// The jump leaves the switch count at 2, so the view returns to the wheel and not to third person.
TEST_F(JumpZoneTest, AfterTheJumpTheModeThePlayerChoseComesBack) {
    camera->ChangeCamera();
    camera->ChangeCamera();  // the wheel camera
    Enter(ramp, player);
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);
    w.Wait(4.1);
    EXPECT_EQ(camera->cameraMode, CameraMode::Wheel);
    EXPECT_EQ(camera->cameraSwitchCount(), 2);
    EXPECT_FALSE(jump->fired());
}

TEST_F(JumpZoneTest, AKillStagedDuringTheJumpKeepsTheViewAndTheZoneIsReadyAgain) {
    Enter(ramp, player);
    w.Wait(2.0);
    // Staged at 2.0 s for 4 s, this view lasts until 6.0 s. The zone's reset falls at 4.0 s, so
    // the check at 4.1 s finds the zone ready but the view still up.
    camera->StageCinematic(4);  // as a ramming kill does
    w.Wait(2.1);
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);
    EXPECT_FALSE(jump->fired());
}

// Entry marks the zone as fired even with no active camera. It stays fired, as the reset has no
// cinematic view to find.
TEST_F(JumpZoneTest, AJumpWithoutACameraIsHarmless) {
    camera->gameObject().SetActive(false);
    Enter(ramp, player);
    EXPECT_TRUE(jump->fired());
    w.Wait(4.1);
    EXPECT_TRUE(jump->fired());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

}  // namespace
}  // namespace ry::test
