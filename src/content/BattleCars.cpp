// The car templates: the player's five garage cars and the enemy kinds.
#include <algorithm>
#include <array>
#include <string>

#include "battle/BattleRules.h"
#include "battle/HealthManager.h"
#include "battle/LeavesWreck.h"
#include "content/BattleParts.h"
#include "content/CarLooks.h"
#include "content/RocketTrail.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/weapon/Rocket.h"

namespace ry {
namespace {

constexpr Color kWheelColor{0.08f, 0.08f, 0.08f, 1};
// Wheels hang a little below the body's middle, where the suspension holds them.
constexpr float kWheelDrop = 0.3f;
// The contact shade's half size for the body's full width and length.
constexpr float kShadeWidth = 0.7f;
constexpr float kShadeLength = 0.62f;

// The two signs let one table fit every body: AddWheels multiplies side by the half track and
// front by the half base.
struct WheelPlace {
    const char* name;
    float side;   // -1 left, +1 right
    float front;  // +1 front, -1 rear
};
// AddWheels creates the wheels and fills its returned vector in this order: front left, front
// right, rear left, rear right.
constexpr std::array<WheelPlace, 4> kWheels{{
    {"Wheel_FL", -1, 1},
    {"Wheel_FR", 1, 1},
    {"Wheel_RL", -1, -1},
    {"Wheel_RR", 1, -1},
}};

// The child takes the parent's layer as it stands at this moment, so a template must set its
// root's layer before it adds wheels, effects or a launcher. A layer set on the root later would
// not reach children that already exist.
GameObject* Child(GameObject& parent, const char* name) {
    GameObject* child = parent.engine().CreateGameObject(name, &parent);
    child->layer = parent.layer;
    return child;
}

}  // namespace

std::vector<GameObject*> AddWheels(GameObject& root, const CarBodyDef& body) {
    std::vector<GameObject*> wheels;
    for (const WheelPlace& place : kWheels) {
        GameObject* wheel = Child(root, place.name);
        wheel->transform().localPosition = {place.side * body.wheelTrack, -body.size.y * kWheelDrop,
                                            place.front * body.wheelBase};
        auto* tyre = wheel->AddComponent<MeshRenderer>();
        tyre->mesh = "wheel";
        tyre->color = kWheelColor;
        const float d = body.wheelRadius * 2;
        tyre->size = {d * 0.6f, d, d};
        // Under the body, a wheel's shadow is lost in the car's.
        tyre->castsShadow = false;
        wheels.push_back(wheel);
    }
    return wheels;
}

namespace {

// The body: one box for the physics and the mesh, four wheels with sphere colliders (which
// the explosion rule looks past, so a blast counts once per car).
void BuildBody(GameObject& root, const CarBodyDef& body, float mass) {
    auto* box = root.AddComponent<BoxCollider>();
    box->size = body.size;
    box->bodyType = BodyType::Dynamic;
    box->mass = mass;
    box->friction = 0.4f;
    auto* mesh = root.AddComponent<MeshRenderer>();
    mesh->mesh = body.mesh;
    mesh->color = body.color;
    mesh->size = body.size;
    // The shade fades out toward its rim, so it reaches past the body to be dark under the
    // flanks.
    mesh->contactShade = {body.size.x * kShadeWidth, body.size.z * kShadeLength};
    for (GameObject* wheel : AddWheels(root, body))
        wheel->AddComponent<SphereCollider>()->radius = body.wheelRadius;
    // Its looks and sound ride on a child of their own, apart from what the game reads.
    auto* looks = Child(root, "Looks")->AddComponent<CarLooks>();
    looks->wheelRadius = body.wheelRadius;
    // A light car's engine sits higher than a heavy one's.
    looks->idleHz = std::clamp(58 - (mass - 1100) / 30, 30.0f, 60.0f);
}

void SetUpController(CarController& car, float maxSpeed, const HandlingDef& h,
                     const CarBodyDef& body, float minCollisionForce) {
    car.maxSpeed = maxSpeed;
    car.engineForce = h.engineForce;
    car.grip = h.grip;
    car.rearGrip = h.rearGrip;
    car.maxSlide = h.maxSlide;
    car.maxSteer = h.maxSteer;
    car.lockFadeSpeed = h.lockFadeSpeed;
    car.suspensionStiffness = h.suspensionStiffness;
    car.suspensionDamping = h.suspensionDamping;
    car.suspensionCompression = h.suspensionCompression;
    car.suspensionRestLength = h.suspensionRestLength;
    car.rollInfluence = h.rollInfluence;
    car.wheelRadius = body.wheelRadius;
    car.wheelTrack = body.wheelTrack;
    car.wheelBase = body.wheelBase;
    car.wheelHeight = -body.size.y * kWheelDrop;
    car.minCollisionForce = minCollisionForce;
    // Walls and props bend nothing: only another car does damage.
    car.damageLayers = 1u << kVehicleLayer;
}

ParticleEffect* Effect(GameObject& root, const char* name, const EffectDef& def) {
    auto* effect = Child(root, name)->AddComponent<ParticleEffect>();
    effect->duration = def.duration;
    effect->look = def.look;
    return effect;
}

Prefab RocketPrefab(const RocketDef& def) {
    return {def.templateName, [def](GameObject& root) {
                auto* rocket = root.AddComponent<Rocket>();
                rocket->speed = def.speed;
                rocket->push = def.push;
                rocket->damageRadius = def.damageRadius;
                rocket->lifetime = def.lifetime;
                rocket->hitRadius = def.hitRadius;
                auto* mesh = root.AddComponent<MeshRenderer>();
                mesh->mesh = def.mesh;
                mesh->color = def.color;
                mesh->size = def.size;
                Child(root, "Trail")->AddComponent<RocketTrail>();
            }};
}

}  // namespace

// The builder captures copies of the car, rocket, effects and collision threshold, and so does not
// depend on the loaded definitions staying alive. Each garage car yields a template with the same
// name, taken from the shared definition rather than from the car's own name.
Prefab PlayerCarPrefab(const PlayerCarsDef& cars, const PlayerCarDef& car) {
    return {cars.templateName, [car, rocket = cars.rocket, effects = cars.effects,
                                minForce = cars.minCollisionForce](GameObject& root) {
                root.SetTag(std::string(tags::Player));
                // Set ahead of every child below, because Child copies the layer from its parent.
                root.layer = kVehicleLayer;
                SetUpController(*root.AddComponent<CarController>(), car.maxSpeed, car.handling,
                                car.body, minForce);
                BuildBody(root, car.body, car.mass);

                auto* health = root.AddComponent<HealthManager>();
                health->damage_mult = car.damageMult;
                // This field takes the effect's game object, while the three after it take the
                // effect component itself.
                health->ExplosionParticle =
                    &Effect(root, "ExplosionParticle", effects.explosion)->gameObject();
                health->HealParticle = Effect(root, "HealParticle", effects.heal);
                health->PowerPickUp = Effect(root, "PowerPickUp", effects.power);
                health->ShieldPickUp = Effect(root, "ShieldPickUp", effects.shield);

                // The launcher sits lowered in the body; its tween lifts it into firing
                // position and lowers it again when rewound.
                GameObject* launcher = Child(root, "RocketLaucher");
                // The lowered position has to be in place before the tween plays, since the
                // tween's movement is given as an amount to move by, not as a target.
                launcher->transform().localPosition = car.launcher.offset;
                auto* look = launcher->AddComponent<MeshRenderer>();
                look->mesh = "launcher";
                look->color = car.body.color;
                auto* raise = launcher->AddComponent<Tween>();
                raise->property = TweenProperty::Position;
                raise->by = car.launcher.raise;
                raise->duration = car.launcher.duration;
                raise->ease = Ease::OutQuad;
                auto* fire = launcher->AddComponent<LauncherController>();
                // The launcher carries the rocket's template rather than a rocket; the muzzle
                // offset goes to the launcher, as the rocket template makes no use of it.
                fire->rocket = RocketPrefab(rocket);
                fire->muzzleOffset = rocket.muzzle;
                health->RocketLaucher = launcher;
            }};
}

Prefab EnemyPrefab(const std::string& name, const EnemyKindDef& kind, const EnemiesDef& enemies,
                   float minCollisionForce, float speed, float aggression) {
    return {name, [kind, bar = enemies.healthBar, wreck = enemies.wreck, minCollisionForce,
                   topSpeed = kind.aiSpeed * speed, aggression](GameObject& root) {
                root.SetTag(std::string(tags::Enemy));
                root.layer = kVehicleLayer;
                auto* ai = root.AddComponent<AIDriver>();
                ai->maxSpeed = topSpeed;
                ai->steerGain = kind.steerGain;
                ai->aggression = aggression;
                SetUpController(*root.AddComponent<CarController>(), topSpeed, kind.handling,
                                kind.body, minCollisionForce);
                BuildBody(root, kind.body, kind.mass);

                auto* health = root.AddComponent<HealthManager>();
                health->damage_mult = kind.damageMult;

                // A small bar just over the car's roof, in the world rather than on the HUD.
                GameObject* back = Child(root, "HealthBar");
                back->transform().localPosition = {
                    0, kind.body.size.y / 2 + bar.aboveRoof + bar.size.y / 2, 0};
                back->transform().localScale = bar.size;
                auto* backImage = back->AddComponent<Image>();
                backImage->sprite = bar.backSprite;
                backImage->color = bar.backColor;
                backImage->raycastTarget = false;
                auto* fill = Child(*back, "HealthImage")->AddComponent<Image>();
                fill->sprite = bar.fillSprite;
                fill->color = bar.fillColor;
                fill->raycastTarget = false;
                fill->SetFillAmount(1);
                health->HealthImage = fill;

                auto* remains = root.AddComponent<LeavesWreck>();
                remains->charColor = wreck.color;
                remains->burnSeconds = wreck.burnSeconds;
                remains->sinkSeconds = wreck.sinkSeconds;
                remains->sinkDepth = wreck.sinkDepth;
                remains->blastLook = wreck.blast.look;
                remains->blastSeconds = wreck.blast.duration;
            }};
}

}  // namespace ry
