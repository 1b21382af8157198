#pragma once
// Builds the frame's DrawList from the scene, without GL: the UI batch first (an opaque
// panel over the whole screen hides the scene, which is then not walked at all), then the
// main Camera's view, every active enabled MeshRenderer with its material and matrices, the
// contact shades, the playing effects in their catalogue looks and the world-space bars (kept
// readable far off, and left out behind the arena's walls).
// Rigid bodies and whatever rides on them are drawn between their last two fixed steps
// (BodyInterpolator), as is a camera that follows one. What the simulated world knows (where
// the ground is, which bodies move) comes through WorldQueries: render never sees physics.
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/BodyInterpolator.h"
#include "platform/render/DrawList.h"
#include "platform/render/UiBatch.h"

namespace ry {

class Engine;
class GameObject;
class ParticleEffect;

struct GroundHit {
    Vec3 point{};
    Vec3 normal{};  // unit, pointing away from the surface
};

class WorldQueries {
public:
    virtual ~WorldQueries() = default;
    // The first solid surface straight down from `from` within `reach` metres, passing
    // through `ignore` (the car whose shade is asked for).
    virtual std::optional<GroundHit> GroundUnder(Vec3 from, float reach,
                                                 const GameObject* ignore) const = 0;
    // Appends every object whose rigid body the physics moves (an object may come more than
    // once), as the latest fixed step left them.
    virtual void MovingBodies(std::vector<const GameObject*>& out) const = 0;
    // Whether nothing of the arena (the static colliders: walls, pillars, props) stands
    // between the two points.
    virtual bool InSight(Vec3 from, Vec3 to) const = 0;
};

// A world with no ground to find and nothing that moves: shades lie on the floor plane.
class NoWorld final : public WorldQueries {
public:
    std::optional<GroundHit> GroundUnder(Vec3, float, const GameObject*) const override {
        return std::nullopt;
    }
    void MovingBodies(std::vector<const GameObject*>&) const override {}
    bool InSight(Vec3, Vec3) const override { return true; }
};

class DrawListBuilder {
public:
    DrawListBuilder();

    // The list of one frame for a w x h screen; valid until the next Build and while the
    // scene stands as it is. `extraUi` adds the backend's own widgets (touch controls) after
    // the game's UI. Called twice in one frame (a screenshot draws it again), it builds the
    // same list.
    const DrawList& Build(Engine& engine, int width, int height, const UiState& uiState,
                          const WorldQueries& world,
                          const std::function<void(UiBatch&)>& extraUi = {});
    const DrawList& list() const { return list_; }
    // The player's graphics setting for the frames that follow.
    void SetQuality(GraphicsQuality quality) { quality_ = quality; }
    GraphicsQuality quality() const { return quality_; }
    // CPU time of the last Build, milliseconds, and of its UI batch alone.
    double buildMs() const { return buildMs_; }
    double uiMs() const { return uiMs_; }

private:
    void InterpolateBodies(Engine& engine, const WorldQueries& world);
    // `pose` of something on `o`, moved with the body that carries it, if one does.
    Pose Carry(const GameObject& o, const Pose& pose) const;
    void Scene(Engine& engine, const WorldQueries& world);
    // The extra layers of effects' looks, the scene's thrown particles and marks, wrecks and
    // the glow around what shines.
    void Effects(Engine& engine, Vec3 camRight, Vec3 camUp, Vec3 camFwd, Vec3 eye);
    // The sun's view of the arena's floors, for the shadow map.
    void FitShadow();

    DrawList list_;
    UiBatch ui_;
    BodyInterpolator bodies_;
    double lastFixedTime_ = 0;
    // Each moving body's pose after the latest step and where it is drawn.
    std::unordered_map<const GameObject*, std::pair<Pose, Pose>> moves_;
    std::vector<const GameObject*> moving_;
    std::vector<ParticleEffect*> effects_;  // playing, with layers past their first
    GraphicsQuality quality_ = GraphicsQuality::Low;
    double buildMs_ = 0;
    double uiMs_ = 0;
};

}  // namespace ry
