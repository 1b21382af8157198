#pragma once
// The battle's content, read from assets/content: the player's cars (cars.json), the enemy
// kinds (enemies.json) and the ten levels of each mode (derby.json, whirlpool.json). Every
// reader checks what it reads, so a bad value stops the scene build with a ContentError that
// names the file, the key and the problem; nothing here falls back to a made-up value.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

class ContentLibrary;
class ContentNode;

inline constexpr std::string_view kCarsFile = "cars";
inline constexpr std::string_view kEnemiesFile = "enemies";
inline constexpr std::string_view kBattleUiFile = "battle_ui";
// The levels file of a mode: "derby" for mode 0, "whirlpool" for mode 1.
std::string_view LevelsFileOf(int mode);

struct Placement {
    Vec3 position{};
    Quat rotation{};
};

// The visible body of a car and where its wheels sit.
struct CarBodyDef {
    std::string mesh;
    Color color{};
    Vec3 size{1, 1, 1};  // body box: collider and mesh
    float wheelRadius = 0.4f;
    float wheelTrack = 0.9f;  // half the distance between the left and right wheels
    float wheelBase = 1.3f;   // half the distance between the front and rear axles
};

// How a car drives (the vehicle package's tuning).
struct HandlingDef {
    float engineForce = 9000;  // N
    float grip = 2;            // tyre friction
    float rearGrip = 1;        // the rear tyres' share of it
    float maxSlide = 90;       // degrees the tail may slide out
    float maxSteer = 32;       // degrees, standing
    float lockFadeSpeed = 20;  // m/s at which the lock is half the standing one
    float suspensionStiffness = 28;
    float suspensionDamping = 4;
    float suspensionCompression = 2.5f;
    float suspensionRestLength = 0.35f;
    float rollInfluence = 0.08f;
};

struct LauncherDef {
    Vec3 offset{};  // where the lowered launcher sits on the car
    Vec3 raise{};   // how far the tween lifts it
    float duration = 0.5f;
};

struct PlayerCarDef {
    std::string name;
    CarBodyDef body;
    int damageMult = 25;
    float maxSpeed = 18;
    float mass = 1200;
    HandlingDef handling;
    LauncherDef launcher;
};

struct RocketDef {
    std::string templateName;
    std::string mesh;
    Color color{};
    Vec3 size{1, 1, 1};
    float speed = 45;
    float push = 9000;  // N s at the blast's centre, fading to its edge
    float damageRadius = 6;
    float lifetime = 2.5f;
    float hitRadius = 1.2f;
    Vec3 muzzle{};
    std::string blastLook;  // effect catalogue id of the explosion where it blows up
};

struct EffectDef {
    float duration = 1;
    std::string look;  // effect catalogue id
};

struct CarEffectsDef {
    EffectDef explosion{.duration = 2};
    EffectDef heal{.duration = 1.5f};
    EffectDef power{.duration = 10};
    EffectDef shield{.duration = 10};
};

struct PlayerCarsDef {
    std::string templateName;  // the spawned car is named after it: "PlayerCar_1"
    float minCollisionForce = 4;
    std::vector<PlayerCarDef> cars;  // garage order
    RocketDef rocket;
    CarEffectsDef effects;
};

struct EnemyKindDef {
    std::string id;
    CarBodyDef body;
    int damageMult = 25;
    float aiSpeed = 12;
    float steerGain = 2.5f;
    float mass = 1300;
    HandlingDef handling;
};

struct HealthBarDef {
    float aboveRoof = 0.3f;  // m between the car's roof and the bar's lower edge
    Vec3 size{1, 1, 1};
    std::string backSprite;
    Color backColor{};
    std::string fillSprite;
    Color fillColor{};
};

// What a destroyed enemy leaves: its body charred, burning, then sinking out of sight.
struct WreckDef {
    Color color{};  // what the paint burns to
    float burnSeconds = 4;
    float sinkSeconds = 1.5f;
    float sinkDepth = 1.5f;
    EffectDef blast;
};

struct EnemiesDef {
    std::vector<EnemyKindDef> kinds;
    HealthBarDef healthBar;
    WreckDef wreck;

    const EnemyKindDef* Find(std::string_view id) const;
};

struct PropDef {
    std::string mesh;
    Vec3 position{};
    Quat rotation{};
    Vec3 size{1, 1, 1};
    Color color{};
};

struct ArenaDef {
    bool round = false;
    Vec2 size{};          // square arenas: x by z
    float radius = 0;     // round arenas
    int segments = 0;     // round arenas: wall pieces around the ring
    float bowlDepth = 0;  // round arenas: how far the rim stands above the centre

    // The floor's height at a point; what the level places is authored on a flat floor.
    float FloorAt(Vec3 p) const {
        if (!round || radius <= 0) return 0;
        const float r = std::min((p.x * p.x + p.z * p.z) / (radius * radius), 1.0f);
        return bowlDepth * r;
    }
    float wallHeight = 3;
    float wallThickness = 1;
    Color floorColor{};
    Color wallColor{};
    Color groundColor{};  // the yard outside the walls
    std::vector<PropDef> props;
};

enum class PickupKind { Power, Shield, Rocket, Crate };
std::string_view PickupKindName(PickupKind kind);  // "power", "shield", "rocket", "crate"

struct PickupDef {
    PickupKind kind = PickupKind::Power;
    Vec3 position{};
};

struct ZoneDef {
    Vec3 position{};
    Quat rotation{};
    Vec3 size{1, 1, 1};
};

struct LevelDef {
    int totalEnemies = 1;
    int reward = 1000;
    std::vector<std::string> enemies;  // enemy kind ids
    ArenaDef arena;
    Placement playerSpawn;
    std::vector<Placement> enemySpawns;
    std::vector<PickupDef> pickups;
    std::vector<ZoneDef> healers;
    std::vector<ZoneDef> jumps;
};

struct CutSceneDef {
    float duration = 4;  // seconds of game time before play starts
    float speed = 8;     // the camera dolly's, along the waypoints
    std::vector<Vec3> waypoints;
};

struct LookDef {
    std::string mesh;
    Color color{};
};

// How the arena's pick-ups, zones and route markers look.
struct LooksDef {
    Vec3 pickupSize{1, 1, 1};  // also the pick-up's trigger box
    float pickupSpinSeconds = 2;
    LookDef power, shield, rocket, crate, healer, jump, marker;

    const LookDef& Of(PickupKind kind) const;
};

struct CameraDef {
    float distance = 7;
    float height = 2.5f;
    bool hood = true, wheel = true, fixed = true, cinematic = true, top = true;
};

// The enemy drivers sharpen level by level: speed as a share of each kind's own, and
// aggression, both rising by a step a level up to a ceiling.
struct AiDef {
    float speedStart = 0.8f, speedStep = 0.03f, speedMax = 1.1f;
    float aggressionStart = 0.3f, aggressionStep = 0.07f, aggressionMax = 1;

    float SpeedAt(int level) const { return std::min(speedStart + speedStep * level, speedMax); }
    float AggressionAt(int level) const {
        return std::min(aggressionStart + aggressionStep * level, aggressionMax);
    }
};

struct ModeDef {
    int mode = 0;
    AiDef ai;
    std::string enemyName;  // spawned enemies are named after it: "DerbyEnemy_3"
    CameraDef camera;
    LooksDef looks;
    std::vector<CutSceneDef> cutScenes;
    std::vector<LevelDef> levels;
};

PlayerCarsDef LoadPlayerCars(ContentLibrary& content);
EnemiesDef LoadEnemies(ContentLibrary& content);
// Checks every level's enemy ids against `enemies`.
ModeDef LoadMode(ContentLibrary& content, int mode, const EnemiesDef& enemies);

// A name the builders give an object: letters, digits and '_' only, so that it reads as one
// word of a path. Throws a ContentError at `at` otherwise.
std::string ObjectName(const ContentNode& at);

}  // namespace ry
