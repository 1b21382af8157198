#pragma once
// The pieces the battle scene is made of, one file each: the cars (BattleCars.cpp), the
// levels (BattleLevels.cpp) and the screen (BattleHud.cpp). Only BattleScene.cpp uses them,
// but for the wheels, which the menu's showroom cars wear too.
#include <string>
#include <vector>

#include "content/BattleContent.h"
#include "platform/engine/Prefab.h"

namespace ry {

class ContentLibrary;
class Engine;
class GameManager;
class GameObject;
class UIController;

// The layer of every car's objects; cars take collision damage only from this layer.
inline constexpr int kVehicleLayer = 8;
// Arena floor, walls and props.
inline constexpr int kArenaLayer = 9;
// Pick-ups and zones: the physics keeps triggers in a group of their own.
inline constexpr int kTriggerLayer = 10;

// The four wheels of a car body as children of `root`, each with its tyre mesh where the
// suspension holds it; colliders are the caller's.
std::vector<GameObject*> AddWheels(GameObject& root, const CarBodyDef& body);

Prefab PlayerCarPrefab(const PlayerCarsDef& cars, const PlayerCarDef& car);
// `speed` scales the kind's own top speed; `aggression` is the driver's (both per level).
Prefab EnemyPrefab(const std::string& name, const EnemyKindDef& kind, const EnemiesDef& enemies,
                   float minCollisionForce, float speed, float aggression);

// One level object, inactive, under `parent`. `enemies` holds one template per kind id of
// `level.enemies`, in that order.
GameObject* BuildLevel(Engine& engine, GameObject& parent, int index, const LevelDef& level,
                       const LooksDef& looks, std::vector<Prefab> enemies);

struct BattleScreen {
    UIController* ui = nullptr;
    GameObject* fade = nullptr;
    GameObject* offConves = nullptr;
};

// Every canvas of battle_ui.json under `parent`, its buttons bound to the operations of `ui`
// and `gm`, and every field of the UIController wired.
BattleScreen BuildBattleScreen(Engine& engine, GameObject& parent, ContentLibrary& content,
                               GameManager& gm);

}  // namespace ry
