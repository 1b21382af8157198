// The level objects: arena, spawn points, pick-ups and zones, and the LevelManager.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "battle/HealerManager.h"
#include "battle/JumpManager.h"
#include "battle/LevelManager.h"
#include "battle/Pickables.h"
#include "content/BattleParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFloorThickness = 0.5f;
// The yard outside the walls lies this far under the floor's level (or the bowl's rim): a
// camera high above sees ground past the walls, not the sky.
constexpr float kGroundsDrop = 0.03f;

std::string Numbered(const std::string& base, int index) {
    return base + "_" + std::to_string(index);
}

// A piece of the arena that is drawn; its collider is the caller's.
GameObject* Piece(Engine& engine, GameObject& parent, const std::string& name, Vec3 position,
                  Quat rotation, Vec3 size, const std::string& mesh, Color color) {
    GameObject* o = engine.CreateGameObject(name, &parent);
    o->layer = kArenaLayer;
    o->transform().localPosition = position;
    o->transform().localRotation = rotation;
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->color = color;
    renderer->size = size;
    return o;
}

// The collider takes the same size as the renderer, so what a car hits matches what is drawn.
GameObject* Solid(Engine& engine, GameObject& parent, const std::string& name, Vec3 position,
                  Quat rotation, Vec3 size, const std::string& mesh, Color color) {
    GameObject* o = Piece(engine, parent, name, position, rotation, size, mesh, color);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// Builds a box that reports overlaps instead of blocking. A null `look` leaves out the renderer,
// as the jump zones do, whose visible part is the ramp beneath them.
GameObject* Trigger(Engine& engine, GameObject& parent, const std::string& name, Vec3 position,
                    Quat rotation, Vec3 size, const LookDef* look) {
    GameObject* o = engine.CreateGameObject(name, &parent);
    o->layer = kTriggerLayer;
    o->transform().localPosition = position;
    o->transform().localRotation = rotation;
    auto* box = o->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    if (look) {
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->mesh = look->mesh;
        renderer->color = look->color;
        renderer->size = size;
    }
    return o;
}

// The yard around the walls and what stands in it: stands, floodlights, fences, trees (the
// yard's model is six arena widths across, like the ground it stands on).
void Yard(Engine& engine, GameObject& root, float y, float across, bool round, Color ground) {
    GameObject* g = Piece(engine, root, "Grounds", {0, y, 0}, {}, {across, 1, across},
                          round ? "grounds_round" : "grounds_square", ground);
    g->GetComponent<MeshRenderer>()->castsShadow = false;
    GameObject* s = Piece(engine, root, "Scenery", {0, y, 0}, {}, Vec3{1, 1, 1} * (across * 6),
                          round ? "scenery_round" : "scenery_square", {1, 1, 1, 1});
    s->GetComponent<MeshRenderer>()->castsShadow = false;
}

// A bowl of rings around the centre, its rim running on under the walls.
void BuildBowl(MeshCollider& bowl, const ArenaDef& arena) {
    constexpr int kRings = 10;
    // The floor gets at least twice as many sectors as the wall has pieces, and never fewer than
    // 24: 8 segments give 24, 16 give 32.
    const int n = std::max(arena.segments * 2, 24);
    // The walls' outer faces lie one thickness beyond the radius, so two thicknesses carry the
    // floor past them and leave no open edge at their foot.
    const float outer = arena.radius + arena.wallThickness * 2;
    bowl.vertices.push_back({0, 0, 0});
    for (int ring = 1; ring <= kRings; ++ring) {
        const float r = outer * static_cast<float>(ring) / kRings;
        for (int k = 0; k < n; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
            const Vec3 p{r * std::cos(a), 0, r * std::sin(a)};
            // Heights come from FloorAt, the same function OnFloor uses, so lifted objects agree
            // with this surface. Changing one without the other would sink or float them.
            bowl.vertices.push_back({p.x, arena.FloorAt(p), p.z});
        }
    }
    // Index of corner k on a ring: vertex 0 is the centre and ring 1 starts at 1. The modulo
    // closes the ring, so with n = 24, at(2, 24) is 25, the same vertex as at(2, 0).
    auto at = [n](int ring, int k) {
        return static_cast<std::uint32_t>(1 + (ring - 1) * n + k % n);
    };
    // The innermost ring is a fan around the centre. Corner k + 1 comes before k so that the
    // triangles' right-hand normals point up; the quads below keep the same winding.
    for (int k = 0; k < n; ++k)
        bowl.indices.insert(bowl.indices.end(), {0, at(1, k + 1), at(1, k)});
    // Two triangles fill each cell between a ring and the next one out. The loop stops before
    // kRings because it reaches for ring + 1.
    for (int ring = 1; ring < kRings; ++ring)
        for (int k = 0; k < n; ++k)
            bowl.indices.insert(bowl.indices.end(),
                                {at(ring, k), at(ring, k + 1), at(ring + 1, k), at(ring, k + 1),
                                 at(ring + 1, k + 1), at(ring + 1, k)});
}

// A wedge rising along the zone's forward axis, from the floor to its full height at the lip.
void BuildRamp(MeshCollider& ramp, Vec3 size) {
    // Vertices 0 and 1 are the low edge, 2 and 3 the lip, 4 and 5 the floor right under the lip.
    // The triangles, in pairs, make the slope, the upright face below the lip and the two sides,
    // all wound outwards; the underside is left open.
    const float x = size.x / 2, z = size.z / 2, h = size.y;
    ramp.vertices = {{-x, 0, -z}, {x, 0, -z}, {-x, h, z}, {x, h, z}, {-x, 0, z}, {x, 0, z}};
    ramp.indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 0, 4, 2, 1, 3, 5};
}

void BuildArena(Engine& engine, GameObject& level, const ArenaDef& arena) {
    GameObject* root = engine.CreateGameObject("Arena", &level);
    root->layer = kArenaLayer;
    const float h = arena.wallHeight;
    const float t = arena.wallThickness;

    if (arena.round) {
        const float r = arena.radius;
        GameObject* floor = engine.CreateGameObject("Floor", root);
        floor->layer = kArenaLayer;
        BuildBowl(*floor->AddComponent<MeshCollider>(), arena);
        // The mesh follows the collider's curve, from the centre at 0 to the rim at bowlDepth.
        Piece(engine, *floor, "Surface", {0, arena.bowlDepth / 2, 0}, {},
              {r * 2, arena.bowlDepth, r * 2}, "floor_bowl", arena.floorColor);
        // Straight pieces around the ring, each long enough to close the gap to the next.
        const int n = arena.segments;
        const float length = 2 * (r + t) * std::tan(kPi / static_cast<float>(n));
        for (int k = 0; k < n; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
            const Vec3 out{std::cos(a), 0, std::sin(a)};
            const Vec3 at = out * (r + t / 2) + Vec3{0, arena.bowlDepth + h / 2, 0};
            Solid(engine, *root, Numbered("Wall", k), at, Quat::LookRotation(out), {length, h, t},
                  "wall", arena.wallColor);
        }
        // The bowl is dug into the yard: the yard lies level with the rim, under the bowl's
        // lip.
        const float across = 2 * (r + t);
        Yard(engine, *root, arena.bowlDepth - kGroundsDrop, across, true, arena.groundColor);
    } else {
        const float x = arena.size.x, z = arena.size.y;
        Solid(engine, *root, "Floor", {0, -kFloorThickness / 2, 0}, {}, {x, kFloorThickness, z},
              "floor", arena.floorColor);
        Solid(engine, *root, "Wall_0", {0, h / 2, z / 2 + t / 2}, {}, {x + 2 * t, h, t}, "wall",
              arena.wallColor);
        Solid(engine, *root, "Wall_1", {x / 2 + t / 2, h / 2, 0}, {}, {t, h, z}, "wall",
              arena.wallColor);
        Solid(engine, *root, "Wall_2", {0, h / 2, -z / 2 - t / 2}, {}, {x + 2 * t, h, t}, "wall",
              arena.wallColor);
        Solid(engine, *root, "Wall_3", {-x / 2 - t / 2, h / 2, 0}, {}, {t, h, z}, "wall",
              arena.wallColor);
        Yard(engine, *root, -kGroundsDrop, std::max(x, z) + 2 * t, false, arena.groundColor);
    }
    int k = 0;
    for (const PropDef& prop : arena.props)
        Solid(engine, *root, Numbered("Prop", k++), prop.position, prop.rotation, prop.size,
              prop.mesh, prop.color);
}

GameObject* SpawnPoint(Engine& engine, GameObject& level, const std::string& name,
                       const Placement& at) {
    GameObject* o = engine.CreateGameObject(name, &level);
    o->transform().localPosition = at.position;
    o->transform().localRotation = at.rotation;
    return o;
}

// The switch has no default case; a value outside the four kinds falls through to the plain name
// at the end.
const char* PickableName(PickupKind kind) {
    switch (kind) {
        case PickupKind::Power:
            return "PowerPickable";
        case PickupKind::Shield:
            return "ShieldPickable";
        case PickupKind::Rocket:
            return "RocketPickable";
        case PickupKind::Crate:
            return "CratePickable";
    }
    return "Pickable";
}

// The authored height is kept as clearance above the floor: a point at height 1 where the floor is
// at 0.4 ends at 1.4.
Vec3 OnFloor(const ArenaDef& arena, Vec3 p) {
    return p + Vec3{0, arena.FloorAt(p), 0};
}

void BuildPickup(Engine& engine, GameObject& level, const PickupDef& def, int number,
                 const LooksDef& looks, const ArenaDef& arena) {
    GameObject* o =
        Trigger(engine, level, Numbered(PickableName(def.kind), number),
                OnFloor(arena, def.position), {}, looks.pickupSize, &looks.Of(def.kind));
    auto* pick = o->AddComponent<Pickables>();
    pick->isPower = def.kind == PickupKind::Power;
    pick->isShield = def.kind == PickupKind::Shield;
    pick->isRocket = def.kind == PickupKind::Rocket;
    pick->isCrate = def.kind == PickupKind::Crate;
    // Rising and falling in a glow of its own colour: a pick-up reads as one from across the
    // arena.
    if (auto* look = o->GetComponent<MeshRenderer>()) {
        look->bob = looks.pickupSize.y * 0.18f;
        look->glow = {look->color.r, look->color.g, look->color.b, 0.55f};
    }
    if (looks.pickupSpinSeconds > 0) {
        // Turning in place catches the eye across the arena.
        auto* spin = o->AddComponent<Tween>();
        spin->property = TweenProperty::Rotation;
        spin->by = {0, 360, 0};
        spin->duration = looks.pickupSpinSeconds;
        spin->ease = Ease::Linear;
        spin->loop = TweenLoop::Restart;
        spin->playOnStart = true;
    }
}

}  // namespace

// `index` goes only into the object's name. The enemy templates are taken by value and moved into
// the LevelManager, so the caller's vector can be handed over without a copy.
GameObject* BuildLevel(Engine& engine, GameObject& parent, int index, const LevelDef& def,
                       const LooksDef& looks, std::vector<Prefab> enemies) {
    GameObject* level = engine.CreateGameObject(Numbered("Level", index), &parent);
    auto* manager = level->AddComponent<LevelManager>();
    manager->TotalEnemies = def.totalEnemies;
    manager->levelReward = def.reward;
    manager->Enemy = std::move(enemies);

    BuildArena(engine, *level, def.arena);
    // Spawn points, pick-ups and zones are authored on a flat floor and stand on the bowl.
    auto lifted = [&](Placement at) {
        // `at` is a copy, so the level definition keeps its flat-floor positions.
        at.position = OnFloor(def.arena, at.position);
        return at;
    };
    manager->PlayerSpawnPosition =
        SpawnPoint(engine, *level, "PlayerSpawnPosition", lifted(def.playerSpawn));
    int k = 0;
    for (const Placement& at : def.enemySpawns)
        manager->EnemySpawnPosition.emplace_back(
            SpawnPoint(engine, *level, Numbered("EnemySpawnPosition", k++), lifted(at)));

    // One counter per kind, indexed by the enum's value, so the kinds must stay within 0 to 3
    // unless this array grows. Power, Shield, Power become PowerPickable_0, ShieldPickable_0 and
    // PowerPickable_1.
    int counts[4] = {0, 0, 0, 0};
    for (const PickupDef& pickup : def.pickups)
        BuildPickup(engine, *level, pickup, counts[static_cast<int>(pickup.kind)]++, looks,
                    def.arena);

    k = 0;
    for (const ZoneDef& zone : def.healers)
        Trigger(engine, *level, Numbered("HealingZone", k++), OnFloor(def.arena, zone.position),
                zone.rotation, zone.size, &looks.healer)
            ->AddComponent<HealerManager>();
    k = 0;
    for (const ZoneDef& zone : def.jumps) {
        // The trigger sits over the ramp's lip, so the zone fires as the car takes off.
        GameObject* trigger = Trigger(engine, *level, Numbered("JumpZone", k++), zone.position,
                                      zone.rotation, zone.size, nullptr);
        trigger->AddComponent<JumpManager>();
        // As a child of the trigger with no offset, the ramp shares its place and turn, but Piece
        // puts it on the arena layer, apart from the trigger's own.
        GameObject* ramp =
            Piece(engine, *trigger, "Ramp", {}, {}, zone.size, looks.jump.mesh, looks.jump.color);
        BuildRamp(*ramp->AddComponent<MeshCollider>(), zone.size);
    }

    level->SetActive(false);
    return level;
}

}  // namespace ry
