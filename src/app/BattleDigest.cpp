/*
 * Flattens a battle's state into one byte string and hashes it with XXH3. BattleDigest walks the
 * engine's objects once, writing cars and level counters through Bytes, and ends with the clock.
 * The order of writing is part of the result, so the same objects listed in another order digest
 * differently.
 */
#include "app/BattleDigest.h"

#include <xxhash.h>

#include <bit>
#include <cstdio>

#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

class Bytes {
public:
    void Int(std::int64_t v) { Raw(&v, sizeof v); }
    // The bits are taken, not the value, so 0.0 and -0.0 digest differently.
    void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
    void Double(double v) { Int(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v))); }
    void Vector(Vec3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Text(const std::string& s) {
        // The length goes first, so "ab" then "c" cannot give the same bytes as "a" then "bc".
        Int(static_cast<std::int64_t>(s.size()));
        out_.append(s);
    }
    std::uint64_t Digest() const { return XXH3_64bits(out_.data(), out_.size()); }

private:
    void Raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
    std::string out_;
};

}  // namespace

std::uint64_t BattleDigest(Engine& engine) {
    Bytes b;
    const PhysicsWorld* world = PhysicsWorld::For(engine);
    for (GameObject* o : engine.Objects()) {
        if (o->GetComponent<CarController>()) {
            b.Text(Engine::PathOf(*o));
            // Bit 0 is activity, bit 1 destruction: an active car on its way out gives 3.
            b.Int(o->activeInHierarchy() | (o->destroyRequested() << 1));
            b.Vector(o->transform().position());
            const Quat r = o->transform().rotation();
            b.Float(r.x);
            b.Float(r.y);
            b.Float(r.z);
            b.Float(r.w);
            b.Vector(world ? world->BuiltVelocityOf(*o) : Vec3{});
            if (auto* h = o->GetComponent<HealthManager>()) {
                b.Int(h->max_health);
                b.Int(h->damage_mult);
                // One bit a pick-up: shield and rocket without power give 2 + 4 = 6.
                b.Int(h->hasPowerPick | (h->hasShieldPick << 1) | (h->hasRocketPick << 2));
            }
        }
        if (auto* level = o->GetComponent<LevelManager>()) {
            b.Text(Engine::PathOf(*o));
            b.Int(level->TotalEnemies);
            b.Int(level->CurrentEnemies);
            b.Int(level->DeadEnemies);
        }
    }
    b.Double(engine.time().time);
    b.Float(engine.time().timeScale);
    return b.Digest();
}

std::string DigestText(std::uint64_t digest) {
    // Sixteen digits and the terminator; padding keeps leading zeros, so 255 ends in ff after
    // fourteen zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace ry
