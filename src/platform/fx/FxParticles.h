#pragma once
// What the scene's looks throw into the world for the eye alone: sparks off a collision, dust
// behind the wheels, smoke and flames from a damaged car, a rocket's trail, skid marks on the
// ground, the wreck a destroyed car leaves, and the camera's shake. The renderer draws them as
// they are at its frame; nothing here is ever read by the game, so they cannot change what a
// battle does. Each particle is worked out from where and when it was thrown (no per-frame
// stepping), on scaled time: a paused game freezes them. One pool per running engine.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

class Engine;

enum class FxKind : std::uint8_t {
    Spark,   // a bright streak along its flight, blended additively
    Flame,   // a glow that grows and fades, additive
    Smoke,   // a puff that rises, grows and fades
    Dust,    // a low puff kicked up by a wheel
    Debris,  // a dark chunk that falls
};

struct FxParticle {
    FxKind kind = FxKind::Smoke;
    Vec3 origin{}, velocity{};
    double born = 0;  // scaled game seconds
    float life = 1;
    float size0 = 0.3f, size1 = 0.6f;  // half sizes at birth and at the end
    float gravity = 0;                 // m/s^2 down (negative rises)
    float drag = 0;                    // 1/s: velocity decays as exp(-drag t)
    Color color{1, 1, 1, 1};
};

// A mark on the ground: a quad from `from` to `to`, `halfWidth` to either side, on a surface
// with the normal `normal`; it fades out over its last few seconds.
struct FxDecal {
    Vec3 from{}, to{}, normal{0, 1, 0};
    float halfWidth = 0.12f;
    double born = 0;
    float life = 12;
    Color color{0.05f, 0.05f, 0.05f, 0.5f};
};

// A destroyed car's body, left blackened where it died for a while.
struct FxWreck {
    std::string mesh;
    Vec3 position{}, size{1, 1, 1};
    Quat rotation{};
    Color color{};
    double born = 0;
    float life = 6;
};

class FxParticles {
public:
    static constexpr std::size_t kMaxParticles = 3000;
    static constexpr std::size_t kMaxDecals = 1200;

    static FxParticles& Of(Engine& engine);

    // Past the cap the oldest goes.
    void Emit(const FxParticle& p);
    void Mark(const FxDecal& d);
    void Leave(FxWreck w);
    // A shake of the view, `strength` metres at its start, dying away over `seconds`; a
    // stronger one takes over a weaker one.
    void Shake(double now, float strength, float seconds);
    // The camera's offset at `now`, in the camera's own right and up (x, y).
    Vec2 ShakeAt(double now) const;
    void Clear();

    const std::vector<FxParticle>& particles() const { return particles_; }
    const std::vector<FxDecal>& decals() const { return decals_; }
    const std::vector<FxWreck>& wrecks() const { return wrecks_; }

private:
    template <class T>
    static void Push(std::vector<T>& ring, std::size_t& next, std::size_t cap, const T& item);

    std::vector<FxParticle> particles_;
    std::vector<FxDecal> decals_;
    std::vector<FxWreck> wrecks_;
    std::size_t nextParticle_ = 0, nextDecal_ = 0;
    double shakeStart_ = -1e9;
    float shakeStrength_ = 0, shakeSeconds_ = 0;
};

}  // namespace ry
