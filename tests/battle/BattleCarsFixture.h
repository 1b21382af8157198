#pragma once
// Cars, zones and the battle screen as the damage, health and pick-up tests need them: a
// player car and enemy cars built like the templates (health, effects, launcher), the real
// battle screen and sound player, and the damage rules installed as a battle scene does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "battle/BattleRules.h"
#include "battle/GameManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"
#include "support/TestWorld.h"

namespace ry::test {

class BattleCarsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedDamageRule_ = CarController::damageRule;
        savedExplosionRule_ = Rocket::explosionRule;
        InstallBattleRules();
    }
    void TearDown() override {
        CarController::damageRule = savedDamageRule_;
        Rocket::explosionRule = savedExplosionRule_;
        EXPECT_EQ(w.engine.errorCount(), 0);
    }

    // The player's car: body collider, explosion, launcher with its raising tween.
    GameObject* PlayerCar(Vec3 at = {}) {
        GameObject* car = w.engine.CreateGameObject("PlayerCar");
        car->SetTag(std::string(tags::Player));
        car->transform().SetPosition(at);
        car->AddComponent<CarController>();
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        auto* health = car->AddComponent<HealthManager>();
        GameObject* boom = w.engine.CreateGameObject("ExplosionParticle", car);
        boom->transform().localPosition = {0, 1, 0};
        boom->AddComponent<ParticleEffect>();
        health->ExplosionParticle = boom;
        health->HealParticle = Effect(car, "HealParticle");
        health->PowerPickUp = Effect(car, "PowerPickUp");
        health->ShieldPickUp = Effect(car, "ShieldPickUp");
        GameObject* launcher = w.engine.CreateGameObject("RocketLaucher", car);
        auto* raise = launcher->AddComponent<Tween>();
        raise->by = {0, 0.5f, 0};
        raise->duration = 0.3f;
        launcher->AddComponent<LauncherController>();
        health->RocketLaucher = launcher;
        return car;
    }

    // An enemy car: AI-driven (the driver held still so that positions stay put), with its
    // own health bar.
    GameObject* EnemyCar(Vec3 at = {0, 0, 30}) {
        GameObject* car = w.engine.CreateGameObject("EnemyCar");
        car->SetTag(std::string(tags::Enemy));
        car->transform().SetPosition(at);
        car->AddComponent<CarController>();
        car->AddComponent<AIDriver>()->SetEnabled(false);
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        auto* health = car->AddComponent<HealthManager>();
        health->HealthImage = w.engine.CreateGameObject("HealthImage", car)->AddComponent<Image>();
        return car;
    }

    // The real battle screen, with what the damage and pick-up steps touch.
    UIController* BattleScreen() {
        GameObject* canvas = w.engine.CreateGameObject("Canvas");
        GameObject* hud = w.engine.CreateGameObject("GameplayPanel", canvas);
        GameObject* fail = w.engine.CreateGameObject("LevelFailPanel", canvas);
        fail->SetActive(false);
        GameObject* rocketBtn = w.engine.CreateGameObject("RocketBtn", hud);
        rocketBtn->SetActive(false);
        auto* ui = canvas->AddComponent<UIController>();
        ui->GameplayPanel = hud;
        ui->LevelFailPanel = fail;
        ui->RocketBtn = rocketBtn;
        ui->HealthImage = w.engine.CreateGameObject("HealthImage", hud)->AddComponent<Image>();
        return ui;
    }

    // The real battle controller with one active level of `totalEnemies`, all spawned.
    GameManager* Controller(int totalEnemies, GameObject* playerCar = nullptr) {
        GameObject* level = w.engine.CreateGameObject("Level0");
        level->SetActive(false);
        auto* manager = level->AddComponent<LevelManager>();
        manager->TotalEnemies = totalEnemies;
        manager->CurrentEnemies = totalEnemies;
        auto* gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->Levels.emplace_back(level);
        w.Frames(1);  // its start sequence
        gm->PlayerCar = playerCar;
        return gm;
    }

    SoundManager* Sound() {
        GameObject* o = w.engine.CreateGameObject("SoundManager");
        o->AddComponent<AudioSource>();
        auto* sound = o->AddComponent<SoundManager>();
        sound->PowerUp = "power";
        sound->Sheildin = "shield";
        sound->Rocketin = "rocket";
        sound->Healthin = "health";
        sound->CrateSound = "crate";
        sound->LevelFailedSound = "lose";
        return sound;
    }

    // A trigger zone with the component under test.
    template <class Zone>
    Zone* ZoneAt(const char* name, GameObject*& object) {
        object = w.engine.CreateGameObject(name);
        object->AddComponent<BoxCollider>()->isTrigger = true;
        return object->AddComponent<Zone>();
    }

    void Enter(GameObject* zone, GameObject* car) {
        w.engine.DeliverTriggerEnter(*zone->GetComponent<Collider>(),
                                     *car->GetComponent<Collider>());
    }

    static HealthManager& Health(GameObject* car) { return *car->GetComponent<HealthManager>(); }
    static float Bar(GameObject* enemy) { return Health(enemy).HealthImage->fillAmount(); }

    // Clips played since the log was last read, in order.
    std::vector<std::string> Clips() {
        std::vector<std::string> clips;
        for (const auto& e : w.engine.events().Drain())
            if (e.value("event", "") == "sound") clips.push_back(e.value("clip", ""));
        return clips;
    }

    TestWorld w;

private:
    ParticleEffect* Effect(GameObject* car, const char* name) {
        return w.engine.CreateGameObject(name, car)->AddComponent<ParticleEffect>();
    }

    CarController::DamageRule savedDamageRule_ = nullptr;
    Rocket::ExplosionRule savedExplosionRule_ = nullptr;
};

}  // namespace ry::test
