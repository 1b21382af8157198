/*
 * Turns the car, enemy and level files into plain definition structs, checking ranges, names and
 * counts so that a bad file fails while loading, at the node that is wrong. Small readers each
 * take one node and return one piece, and the three loaders put the pieces together. Enemies have
 * to be loaded before a mode, because the enemy ids in its levels are looked up among them. No
 * state is kept between calls. Some readers end in Fail without a return, so Fail must not come
 * back.
 */
#include "content/BattleContent.h"

#include <cctype>
#include <string>

#include "platform/content/Content.h"
#include "platform/render/AssetCatalogue.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

// Generous bounds: they catch a slipped digit or a unit mix-up, not a designer's taste.
constexpr float kMaxSize = 500;
constexpr float kMaxCoordinate = 1000;
// Bounds more than the cars' top speed: the enemies' AI speed, the lock fade speed, the cut
// scenes' speed and the least collision force share it.
constexpr float kMaxSpeed = 100;
constexpr int kMaxEnemiesPerLevel = 50;
constexpr int kMaxReward = 1000000;

// Every side must be at least 0.001, so a box can't be flat or inside out: [2, 0, 4] fails on its
// second number.
Vec3 SizeOf(const ContentNode& node) {
    if (!node.IsArray() || node.Size() != 3) node.Fail("expected a size [x, y, z]");
    return {node[0].Float(0.001f, kMaxSize), node[1].Float(0.001f, kMaxSize),
            node[2].Float(0.001f, kMaxSize)};
}

// Coordinates may be negative, and the limit holds on either side of the origin.
Vec3 PointOf(const ContentNode& node) {
    if (!node.IsArray() || node.Size() != 3) node.Fail("expected a point [x, y, z]");
    return {node[0].Float(-kMaxCoordinate, kMaxCoordinate),
            node[1].Float(-kMaxCoordinate, kMaxCoordinate),
            node[2].Float(-kMaxCoordinate, kMaxCoordinate)};
}

// An offset may be zero along any axis, and is small.
Vec3 OffsetOf(const ContentNode& node) {
    if (!node.IsArray() || node.Size() != 3) node.Fail("expected an offset [x, y, z]");
    return {node[0].Float(-kMaxSize, kMaxSize), node[1].Float(-kMaxSize, kMaxSize),
            node[2].Float(-kMaxSize, kMaxSize)};
}

std::string NonEmpty(const ContentNode& node) {
    std::string s = node.String();
    if (s.empty()) node.Fail("must not be empty");
    return s;
}

// Leaves the color unset: it stands beside "body" in the file, not inside it, and both callers
// fill it in right after this call.
CarBodyDef BodyOf(const ContentNode& node) {
    CarBodyDef body;
    body.mesh = AssetCatalogue::MeshId(node["mesh"]);
    body.size = SizeOf(node["size"]);
    body.wheelRadius = node["wheel_radius"].Float(0.05f, 5);
    body.wheelTrack = node["wheel_track"].Float(0.05f, 10);
    body.wheelBase = node["wheel_base"].Float(0.05f, 10);
    return body;
}

// The duration has to be above zero, since 0.01 is the least that is accepted.
EffectDef EffectOf(const ContentNode& node) {
    return {node["duration"].Float(0.01f, 60), AssetCatalogue::EffectId(node["look"])};
}

LookDef LookOf(const ContentNode& node) {
    return {AssetCatalogue::MeshId(node["mesh"]), node["color"].Color()};
}

// The rotation is read without a fallback here, whereas zones and props may leave it out and then
// stand unrotated.
Placement PlacementOf(const ContentNode& node) {
    return {PointOf(node["position"]), node["rotation"].Quat()};
}

ZoneDef ZoneOf(const ContentNode& node) {
    ZoneDef zone;
    zone.position = PointOf(node["position"]);
    zone.rotation = node.Has("rotation") ? node["rotation"].Quat() : Quat::identity();
    zone.size = SizeOf(node["size"]);
    return zone;
}

// Compares against PickupKindName, so the spelling used in the files is kept in one place. A new
// kind has to be added to this list and to the error text as well, or the files can't use it.
PickupKind PickupKindOf(const ContentNode& node) {
    const std::string name = node.String();
    for (PickupKind kind :
         {PickupKind::Power, PickupKind::Shield, PickupKind::Rocket, PickupKind::Crate})
        if (name == PickupKindName(kind)) return kind;
    node.Fail("expected one of \"power\", \"shield\", \"rocket\", \"crate\", found \"" + name +
              "\"");
}

// The shape decides which keys are read: a square takes "size", a round arena takes "radius",
// "segments" and "bowl_depth". The fields of the other shape keep their defaults, so users of the
// result must look at round first.
ArenaDef ArenaOf(const ContentNode& node) {
    ArenaDef arena;
    const ContentNode shape = node["shape"];
    const std::string kind = shape.String();
    if (kind == "square") {
        const ContentNode size = node["size"];
        // The floor size has two numbers, x and z. The second one is a depth along the ground and
        // not a height.
        if (!size.IsArray() || size.Size() != 2) size.Fail("expected a floor size [x, z]");
        arena.size = {size[0].Float(10, kMaxSize), size[1].Float(10, kMaxSize)};
    } else if (kind == "round") {
        arena.round = true;
        arena.radius = node["radius"].Float(5, kMaxSize);
        arena.segments = node["segments"].Int(6, 64);
        arena.bowlDepth = node["bowl_depth"].Float(0, 20);
    } else {
        shape.Fail("expected \"square\" or \"round\", found \"" + kind + "\"");
    }
    arena.wallHeight = node["wall_height"].Float(0.5f, 50);
    arena.wallThickness = node["wall_thickness"].Float(0.1f, 10);
    arena.floorColor = node["floor_color"].Color();
    arena.wallColor = node["wall_color"].Color();
    arena.groundColor = node["ground_color"].Color();
    for (const ContentNode prop : node["props"]) {
        PropDef p;
        p.mesh = AssetCatalogue::MeshId(prop["mesh"]);
        p.position = PointOf(prop["position"]);
        p.rotation = prop.Has("rotation") ? prop["rotation"].Quat() : Quat::identity();
        p.size = SizeOf(prop["size"]);
        p.color = prop["color"].Color();
        arena.props.push_back(std::move(p));
    }
    return arena;
}

// Reads one level and checks it against the enemy kinds already loaded. Enemy kinds and spawn
// points must each have at least one entry, while the lists of props, pickups, healers and jumps
// may be empty.
LevelDef LevelOf(const ContentNode& node, const EnemiesDef& enemies) {
    LevelDef level;
    // A level without enemies could never be won: the win needs a kill.
    level.totalEnemies = node["total_enemies"].Int(1, kMaxEnemiesPerLevel);
    // Zero is allowed, so a level may pay nothing.
    level.reward = node["reward"].Int(0, kMaxReward);

    const ContentNode kinds = node["enemies"];
    if (kinds.Size() == 0) kinds.Fail("a level needs at least one enemy kind");
    for (const ContentNode kind : kinds) {
        std::string id = kind.String();
        // An unknown id is refused here, at its place in the list, so every id stored in a level
        // has a matching kind in the enemies passed in.
        if (!enemies.Find(id))
            kind.Fail("no enemy kind \"" + id + "\" in " + std::string(kEnemiesFile) + ".json");
        // Order and repeats are kept: a list that names a kind twice gives two entries.
        level.enemies.push_back(std::move(id));
    }

    level.arena = ArenaOf(node["arena"]);
    level.playerSpawn = PlacementOf(node["player_spawn"]);
    const ContentNode spawns = node["enemy_spawns"];
    if (spawns.Size() == 0) spawns.Fail("a level needs at least one enemy spawn point");
    for (const ContentNode spawn : spawns) level.enemySpawns.push_back(PlacementOf(spawn));

    for (const ContentNode pickup : node["pickups"])
        level.pickups.push_back({PickupKindOf(pickup["kind"]), PointOf(pickup["position"])});
    for (const ContentNode zone : node["healers"]) level.healers.push_back(ZoneOf(zone));
    for (const ContentNode zone : node["jumps"]) level.jumps.push_back(ZoneOf(zone));
    return level;
}

}  // namespace

// Every mode other than Derby gets the whirlpool file, even an unknown number. LoadMode then
// compares the number in the file with the one asked for, which stops such a mix-up.
std::string_view LevelsFileOf(int mode) {
    return mode == static_cast<int>(GameMode::Derby) ? "derby" : "whirlpool";
}

// The view points to a string literal, so it stays valid for the whole run. Each name doubles as
// the spelling that PickupKindOf accepts in the level files.
std::string_view PickupKindName(PickupKind kind) {
    switch (kind) {
        case PickupKind::Power:
            return "power";
        case PickupKind::Shield:
            return "shield";
        case PickupKind::Rocket:
            return "rocket";
        case PickupKind::Crate:
            return "crate";
    }
    // Reached only by a value outside the four kinds, such as one cast from a stray integer. The
    // switch has no default, which lets a compiler warn when a new kind is left out.
    return "power";
}

// Returns a reference into this object, so the LooksDef must outlive its use. A value outside the
// four kinds gets the power look.
const LookDef& LooksDef::Of(PickupKind kind) const {
    switch (kind) {
        case PickupKind::Power:
            return power;
        case PickupKind::Shield:
            return shield;
        case PickupKind::Rocket:
            return rocket;
        case PickupKind::Crate:
            return crate;
    }
    return power;
}

// Returns null for an unknown id. The pointer leads into the kinds vector, so it is good only
// while this EnemiesDef lives and its vector is not changed.
const EnemyKindDef* EnemiesDef::Find(std::string_view id) const {
    for (const EnemyKindDef& kind : kinds)
        if (kind.id == id) return &kind;
    return nullptr;
}

std::string ObjectName(const ContentNode& at) {
    std::string name = at.String();
    bool ok = !name.empty();
    // The characters are taken as unsigned because std::isalnum is undefined for negative values,
    // which a plain char can hold for bytes beyond ASCII. "Enemy_1" passes, while "Enemy 1" fails
    // on the space.
    for (unsigned char c : name) ok = ok && (std::isalnum(c) || c == '_');
    if (!ok) at.Fail("expected an object name of letters, digits and '_', found \"" + name + "\"");
    return name;
}

// Shared by the player's cars and the enemy kinds, so a changed key or limit here affects both
// files.
HandlingDef HandlingOf(const ContentNode& node) {
    HandlingDef h;
    h.engineForce = node["engine_force"].Float(1, 1e6f);
    h.grip = node["grip"].Float(0.05f, 20);
    h.rearGrip = node["rear_grip"].Float(0.2f, 5);
    h.maxSlide = node["max_slide"].Float(1, 90);
    h.maxSteer = node["max_steer"].Float(1, 60);
    // Starts at 1, so zero can't be used to switch the fade off.
    h.lockFadeSpeed = node["lock_fade_speed"].Float(1, kMaxSpeed);
    const ContentNode s = node["suspension"];
    h.suspensionStiffness = s["stiffness"].Float(1, 500);
    h.suspensionDamping = s["damping"].Float(0, 100);
    h.suspensionCompression = s["compression"].Float(0, 100);
    h.suspensionRestLength = s["rest_length"].Float(0.05f, 2);
    h.rollInfluence = node["roll_influence"].Float(0, 1);
    return h;
}

// Reads the garage cars, then the one rocket and the one set of effects that all of them share.
PlayerCarsDef LoadPlayerCars(ContentLibrary& content) {
    const ContentNode root = content.Get(kCarsFile);
    PlayerCarsDef def;
    def.templateName = ObjectName(root["template_name"]);
    def.minCollisionForce = root["collision"]["min_force"].Float(0, kMaxSpeed);

    const ContentNode cars = root["cars"];
    // The garage and the stored "CurrentCar" count on exactly this many, in garage order.
    if (cars.Size() != static_cast<std::size_t>(kCarCount))
        cars.Fail("expected " + std::to_string(kCarCount) + " cars, found " +
                  std::to_string(cars.Size()));
    // The file's order is the index order of def.cars, so moving an entry changes which car a
    // stored index means.
    for (const ContentNode car : cars) {
        PlayerCarDef c;
        c.name = NonEmpty(car["name"]);
        c.body = BodyOf(car["body"]);
        // Completes the body, which BodyOf returns without a color. PlayerCarPrefab uses this same
        // color for the launcher.
        c.body.color = car["color"].Color();
        c.damageMult = car["damage_mult"].Int(1, 100);
        c.maxSpeed = car["max_speed"].Float(1, kMaxSpeed);
        c.mass = car["mass"].Float(1, 100000);
        c.handling = HandlingOf(car["handling"]);
        const ContentNode launcher = car["launcher"];
        c.launcher.offset = OffsetOf(launcher["offset"]);
        c.launcher.raise = OffsetOf(launcher["raise"]);
        // Zero is accepted, for a launcher that needs no time to rise.
        c.launcher.duration = launcher["duration"].Float(0, 10);
        def.cars.push_back(std::move(c));
    }

    const ContentNode rocket = root["rocket"];
    def.rocket.templateName = ObjectName(rocket["template_name"]);
    def.rocket.mesh = AssetCatalogue::MeshId(rocket["mesh"]);
    def.rocket.color = rocket["color"].Color();
    def.rocket.size = SizeOf(rocket["size"]);
    def.rocket.speed = rocket["speed"].Float(1, 500);
    def.rocket.push = rocket["push"].Float(0, 1e6f);
    def.rocket.damageRadius = rocket["damage_radius"].Float(0.1f, 100);
    def.rocket.lifetime = rocket["lifetime"].Float(0.1f, 60);
    def.rocket.hitRadius = rocket["hit_radius"].Float(0.01f, 50);
    def.rocket.muzzle = OffsetOf(rocket["muzzle"]);
    // Only the look is given for the rocket's blast. The effects below go through EffectOf and
    // carry a duration too.
    def.rocket.blastLook = AssetCatalogue::EffectId(rocket["blast_look"]);

    const ContentNode effects = root["effects"];
    def.effects.explosion = EffectOf(effects["explosion"]);
    def.effects.heal = EffectOf(effects["heal"]);
    def.effects.power = EffectOf(effects["power"]);
    def.effects.shield = EffectOf(effects["shield"]);
    return def;
}

// Reads the enemy kinds together with the health bar and wreck settings they have in common. Call
// it before LoadMode, which needs the result to check the levels.
EnemiesDef LoadEnemies(ContentLibrary& content) {
    const ContentNode root = content.Get(kEnemiesFile);
    EnemiesDef def;
    const ContentNode kinds = root["kinds"];
    // Kinds are the members of an object and not of an array: the key is the id that a level's
    // "enemies" list refers to.
    for (const std::string& id : kinds.Keys()) {
        const ContentNode kind = kinds[id];
        EnemyKindDef e;
        e.id = id;
        e.body = BodyOf(kind["body"]);
        e.body.color = kind["color"].Color();
        e.damageMult = kind["damage_mult"].Int(1, 100);
        e.aiSpeed = kind["ai_speed"].Float(0.1f, kMaxSpeed);
        e.steerGain = kind["steer_gain"].Float(0.01f, 20);
        e.mass = kind["mass"].Float(1, 100000);
        e.handling = HandlingOf(kind["handling"]);
        def.kinds.push_back(std::move(e));
    }
    // Checked after the loop, when an empty "kinds" object shows as an empty vector.
    if (def.kinds.empty()) kinds.Fail("expected at least one enemy kind");

    const ContentNode bar = root["health_bar"];
    def.healthBar.aboveRoof = bar["above_roof"].Float(0, 10);
    def.healthBar.size = SizeOf(bar["size"]);
    def.healthBar.backSprite = AssetCatalogue::SpriteId(bar["back_sprite"]);
    def.healthBar.backColor = bar["back_color"].Color();
    def.healthBar.fillSprite = AssetCatalogue::SpriteId(bar["fill_sprite"]);
    def.healthBar.fillColor = bar["fill_color"].Color();

    const ContentNode wreck = root["wreck"];
    def.wreck.color = wreck["color"].Color();
    def.wreck.burnSeconds = wreck["burn_seconds"].Float(0, 60);
    def.wreck.sinkSeconds = wreck["sink_seconds"].Float(0, 60);
    def.wreck.sinkDepth = wreck["sink_depth"].Float(0, 20);
    def.wreck.blast = EffectOf(wreck["blast"]);
    return def;
}

// Loads everything for one mode, its levels included. The first problem ends the load, so a caller
// never receives a half-filled definition.
ModeDef LoadMode(ContentLibrary& content, int mode, const EnemiesDef& enemies) {
    const ContentNode root = content.Get(LevelsFileOf(mode));
    ModeDef def;
    const ContentNode modeNode = root["mode"];
    def.mode = modeNode.Int();
    // A file copied from the other mode would otherwise play silently in the wrong scene.
    if (def.mode != mode)
        modeNode.Fail("this is the file of mode " + std::to_string(mode) + ", found " +
                      std::to_string(def.mode));
    def.enemyName = ObjectName(root["enemy_name"]);
    const ContentNode ai = root["ai"];
    // The start and the maximum share a range from 0.1 to 2, and the step may be 0, which leaves
    // the speed the same at every step.
    def.ai.speedStart = ai["speed_start"].Float(0.1f, 2);
    def.ai.speedStep = ai["speed_step"].Float(0, 1);
    def.ai.speedMax = ai["speed_max"].Float(0.1f, 2);
    def.ai.aggressionStart = ai["aggression_start"].Float(0, 1);
    def.ai.aggressionStep = ai["aggression_step"].Float(0, 1);
    def.ai.aggressionMax = ai["aggression_max"].Float(0, 1);

    const ContentNode camera = root["camera"];
    def.camera.distance = camera["distance"].Float(0.5f, 100);
    def.camera.height = camera["height"].Float(0, 100);
    const ContentNode modes = camera["modes"];
    // All five camera flags are read without a default, so the file has to state each view as on
    // or off.
    def.camera.hood = modes["hood"].Bool();
    def.camera.wheel = modes["wheel"].Bool();
    def.camera.fixed = modes["fixed"].Bool();
    def.camera.cinematic = modes["cinematic"].Bool();
    def.camera.top = modes["top"].Bool();

    const ContentNode looks = root["looks"];
    def.looks.pickupSize = SizeOf(looks["pickup_size"]);
    def.looks.pickupSpinSeconds = looks["pickup_spin_seconds"].Float(0, 60);
    def.looks.power = LookOf(looks["power"]);
    def.looks.shield = LookOf(looks["shield"]);
    def.looks.rocket = LookOf(looks["rocket"]);
    def.looks.crate = LookOf(looks["crate"]);
    def.looks.healer = LookOf(looks["healer"]);
    def.looks.jump = LookOf(looks["jump"]);
    def.looks.marker = LookOf(looks["marker"]);

    // The list may be empty, but a cut scene that is present needs a waypoint and a duration above
    // zero.
    for (const ContentNode cut : root["cut_scenes"]) {
        CutSceneDef c;
        c.duration = cut["duration"].Float(0.1f, 60);
        c.speed = cut["speed"].Float(0.1f, kMaxSpeed);
        const ContentNode points = cut["waypoints"];
        if (points.Size() == 0) points.Fail("a cut scene needs at least one waypoint");
        for (const ContentNode p : points) c.waypoints.push_back(PointOf(p));
        def.cutScenes.push_back(std::move(c));
    }

    const ContentNode levels = root["levels"];
    // Winning can unlock levels up to index kLevelsPerMode - 1, and the stored level number picks
    // the level to play. The exact count makes sure that every such index has a level behind it.
    if (levels.Size() != static_cast<std::size_t>(kLevelsPerMode))
        levels.Fail("expected " + std::to_string(kLevelsPerMode) + " levels, found " +
                    std::to_string(levels.Size()));
    // File order becomes level order, with the first entry at index 0.
    for (const ContentNode level : levels) def.levels.push_back(LevelOf(level, enemies));
    return def;
}

}  // namespace ry
