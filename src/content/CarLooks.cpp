#include "content/CarLooks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "battle/HealthManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fx/FxParticles.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sound/AudioListener.h"
#include "platform/sound/SoundBus.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {
namespace {

constexpr float kSkidSlip = 2.8f;     // m/s sideways before the tyres let go
constexpr float kSkidBrakeSpeed = 5;  // m/s: braking harder than this from above it marks
constexpr float kDustSpeed = 3;       // m/s before wheels throw anything up
constexpr float kHearing = 14;        // m: an engine this far off is heard at half
constexpr float kMaxMarkStep = 2.5f;  // m: a jump breaks a mark in two

struct GroundSpray {
    Color color{0.58f, 0.52f, 0.42f, 0.32f};
};

std::uint32_t Hash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h | 1u;
}

// The player's sound volume and the listener's, as the game's own sources have them.
float Loudness() {
    return Prefs().GetFloat(keys::AudioVolume, keys::kDefaultVolume) * AudioListener::volume();
}

// Where the ear is this frame (the main camera) and whether the player plays, looked up once
// a frame for every car.
struct Ear {
    long frame = -1;
    std::optional<Vec3> at;
    bool playing = false;  // the player's car is on the field
};

const Ear& EarOf(Engine& engine) {
    Ear& ear = engine.State<Ear>();
    if (ear.frame != Time::frameCount()) {
        ear.frame = Time::frameCount();
        Camera* camera = Camera::Main(engine);
        ear.at = camera ? std::optional<Vec3>(camera->Pose().position) : std::nullopt;
        ear.playing = PlayerCar(engine) != nullptr;
    }
    return ear;
}

float HeardAt(Engine& engine, Vec3 at) {
    const Ear& ear = EarOf(engine);
    const float d = ear.at ? Vec3::Distance(*ear.at, at) : 0.0f;
    return 1 / (1 + d / kHearing);
}

}  // namespace

void CarLooks::SetGroundSpray(Engine& engine, Color color) {
    engine.State<GroundSpray>().color = color;
}

float CarLooks::Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void CarLooks::Start() {
    GameObject* root = gameObject().parent();
    if (!root) return;
    car_ = root->GetComponent<CarController>();
    health_ = root->GetComponent<HealthManager>();
    body_ = root->GetComponent<MeshRenderer>();
    if (health_) fullHealth_ = std::max(1, health_->max_health);
    static constexpr const char* kWheelNames[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    for (GameObject* child : root->children())
        for (std::size_t k = 0; k < wheels_.size(); ++k)
            if (child->name() == kWheelNames[k]) wheels_[k] = child->GetComponent<MeshRenderer>();
    seed_ = Hash(root->name());
}

void CarLooks::LateUpdate() {
    CarController* car = car_.get();
    if (!car) return;
    Engine& engine = gameObject().engine();
    const float dt = Time::deltaTime();
    const double now = Time::time();
    const Transform& t = car->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Vec3 fwd = rot * Vec3::forward(), right = rot * Vec3::right(), up = rot * Vec3::up();
    // How the car moves, from where it was drawn a frame ago: asking the physics world
    // would have it take in bodies that are waiting to join, earlier than the game does.
    const Vec3 velocity = dt > 0 && hasLast_ ? (pos - lastPos_) / dt : Vec3{};
    lastPos_ = pos;
    hasLast_ = true;
    const CarControls& controls = car->controls();
    const float speed = Vec3::Dot(velocity, fwd);
    // On its wheels: upright and neither flying nor falling.
    const bool grounded = up.y > 0.7f && std::fabs(velocity.y) < 2.5f;
    const float slip = std::fabs(Vec3::Dot(velocity, right));

    // Wheels: rolling with the ground, the front pair steering as the vehicle steers them.
    spin_ = std::fmod(spin_ + speed * dt / std::max(wheelRadius, 0.05f) * 57.29578f, 360.0f);
    const float lock = car->maxSteer / (1 + std::fabs(speed) / 20.0f);
    const float steer = std::clamp(controls.steer, -1.0f, 1.0f) * lock;
    for (std::size_t k = 0; k < wheels_.size(); ++k)
        if (MeshRenderer* w = wheels_[k])
            w->drawTurn = (k < 2 ? Quat::AngleAxis(steer, Vec3::up()) : Quat{}) *
                          Quat::AngleAxis(spin_, Vec3::right());

    // The body shows the hits it took.
    const float health =
        health_
            ? std::clamp(static_cast<float>(health_->max_health) / static_cast<float>(fullHealth_),
                         0.0f, 1.0f)
            : 1.0f;
    if (body_) body_->wear = (1 - health) * 0.45f;

    FxParticles& fx = FxParticles::Of(engine);
    const Vec3 size = body_ ? body_->size : Vec3{2, 1, 4};
    const std::array<Vec3, 2> rear = {pos - fwd * (size.z * 0.33f) - right * (size.x * 0.42f) -
                                          up * (size.y * 0.3f + wheelRadius),
                                      pos - fwd * (size.z * 0.33f) + right * (size.x * 0.42f) -
                                          up * (size.y * 0.3f + wheelRadius)};

    if (dt > 0) {
        // Dust (or spray) behind the rear wheels, more the faster it goes.
        if (grounded && std::fabs(speed) > kDustSpeed) {
            dustDue_ -= dt * std::min(30.0f, std::fabs(speed) * 1.6f + slip * 4);
            const Color spray = engine.State<GroundSpray>().color;
            while (dustDue_ < 0) {
                dustDue_ += 1;
                const Vec3 at = rear[seed_ & 1] + up * 0.15f;
                fx.Emit({FxKind::Dust, at,
                         velocity * -0.12f + up * (0.8f + Next()) + right * (Next() - 0.5f) * 1.5f,
                         now, 0.6f + 0.4f * Next(), 0.2f, 0.75f + 0.4f * Next(), -0.3f, 1.2f,
                         spray});
            }
        }
        // Smoke from under the bonnet below half health; flames below a quarter. It rises
        // fast and thins out, so the chase camera behind the car still sees past it.
        if (health < 0.5f) {
            const bool burning = health < 0.25f;
            smokeDue_ -= dt * (burning ? 14.0f : 7.0f);
            const Vec3 bay = pos + fwd * (size.z * 0.3f) + up * (size.y * 0.45f);
            while (smokeDue_ < 0) {
                smokeDue_ += 1;
                const float dark = burning ? 0.14f : 0.42f;
                fx.Emit({FxKind::Smoke,
                         bay + right * (Next() - 0.5f) * size.x * 0.4f,
                         velocity * 0.6f + Vec3{(Next() - 0.5f) * 0.5f, 3.0f + Next() * 1.5f,
                                                (Next() - 0.5f) * 0.5f},
                         now,
                         1.1f + 0.5f * Next(),
                         0.22f,
                         0.9f,
                         -0.5f,
                         1.2f,
                         {dark, dark, dark * 1.05f, burning ? 0.4f : 0.3f}});
                if (burning)
                    fx.Emit({FxKind::Flame,
                             bay + right * (Next() - 0.5f) * size.x * 0.35f,
                             velocity * 0.8f + Vec3{0, 1.4f + Next(), 0},
                             now,
                             0.3f + 0.15f * Next(),
                             0.3f,
                             0.08f,
                             -1.0f,
                             2.0f,
                             {1.0f, 0.55f, 0.15f, 0.9f}});
            }
        }
    }

    // Skid marks from the rear tyres while they slide or lock.
    const bool skidding =
        grounded && (slip > kSkidSlip || (controls.brake && std::fabs(speed) > kSkidBrakeSpeed));
    if (skidding && dt > 0) {
        for (std::size_t k = 0; k < rear.size(); ++k) {
            const Vec3 at = rear[k];
            if (marking_ && Vec3::Distance(at, lastMark_[k]) < kMaxMarkStep &&
                Vec3::Distance(at, lastMark_[k]) > 0.05f)
                fx.Mark({lastMark_[k],
                         at,
                         up,
                         wheelRadius * 0.45f,
                         now,
                         14,
                         {0.04f, 0.04f, 0.04f, std::min(0.6f, 0.25f + slip * 0.05f)}});
            if (!marking_ || Vec3::Distance(at, lastMark_[k]) > 0.05f) lastMark_[k] = at;
        }
        marking_ = true;
    } else {
        marking_ = false;
    }

    // The engine note and the squeal.
    EngineVoice voice;
    voice.idleHz = idleHz;
    voice.rpm = std::clamp(std::fabs(speed) / std::max(car->maxSpeed, 1.0f), 0.0f, 1.0f) * 0.85f +
                std::fabs(controls.throttle) * 0.15f;
    voice.load = std::fabs(controls.throttle);
    const float paused = Time::timeScale() > 0 ? 1.0f : 0.0f;
    // Kept for the wreck, which may come while the scene is being torn down, when neither
    // the store nor the camera can be asked.
    near_ = HeardAt(engine, pos);
    loud_ = Loudness();
    playing_ = EarOf(engine).playing;
    const float heard = near_ * loud_ * paused;
    voice.gain = heard * 0.55f;
    voice.skid = skidding ? std::clamp((slip - kSkidSlip) / 6 + 0.35f, 0.0f, 1.0f) * heard : 0.0f;
    SoundBus::Of(engine).SetVoice(this, voice);
}

void CarLooks::OnDisable() {
    SoundBus::Of(gameObject().engine()).DropVoice(this);
    // A car out of health is leaving: destroyed (an enemy) or gone off the field (the
    // player's, which its own explosion marks).
    if (health_ && health_->max_health <= 0) Wreck();
}

void CarLooks::OnDestroy() {
    SoundBus::Of(gameObject().engine()).DropVoice(this);
}

void CarLooks::Wreck() {
    if (wrecked_ || !body_) return;
    wrecked_ = true;
    Engine& engine = gameObject().engine();
    const double now = Time::time();
    const Transform& t = body_->transform();
    const Vec3 at = t.position();
    FxParticles& fx = FxParticles::Of(engine);
    fx.Leave({body_->mesh, at, Vec3::Scale(t.lossyScale(), body_->size), t.rotation(), body_->color,
              now, 7});
    // The blast: a flash, a fireball, sparks and debris flying, and smoke that keeps rising
    // from the wreck.
    fx.Emit(
        {FxKind::Flame, at + Vec3{0, 1, 0}, {}, now, 0.3f, 3.5f, 6.0f, 0, 0, {1, 0.9f, 0.7f, 1}});
    for (int k = 0; k < 18; ++k)
        fx.Emit({FxKind::Flame,
                 at + Vec3{(Next() - 0.5f) * 2, 0.6f + Next(), (Next() - 0.5f) * 2},
                 {(Next() - 0.5f) * 6, 2 + Next() * 4, (Next() - 0.5f) * 6},
                 now + Next() * 0.15f,
                 0.6f + 0.5f * Next(),
                 0.8f,
                 2.2f,
                 -1.5f,
                 2.5f,
                 {1.0f, 0.6f, 0.2f, 0.95f}});
    for (int k = 0; k < 40; ++k) {
        const float a = Next() * 6.2831853f, lift = Next();
        fx.Emit({FxKind::Spark,
                 at + Vec3{0, 0.8f, 0},
                 Vec3{std::cos(a) * (1 - lift), 0.4f + lift, std::sin(a) * (1 - lift)} *
                     (8 + 10 * Next()),
                 now,
                 0.5f + 0.6f * Next(),
                 0.12f,
                 0.06f,
                 9.8f,
                 1.0f,
                 {1.0f, 0.8f, 0.4f, 1}});
    }
    for (int k = 0; k < 16; ++k) {
        const float a = Next() * 6.2831853f;
        fx.Emit(
            {FxKind::Debris,
             at + Vec3{0, 0.8f, 0},
             Vec3{std::cos(a) * (3 + 5 * Next()), 5 + 6 * Next(), std::sin(a) * (3 + 5 * Next())},
             now,
             1.2f + 0.6f * Next(),
             0.14f + 0.1f * Next(),
             0.12f,
             9.8f,
             0.3f,
             {0.08f, 0.07f, 0.06f, 1}});
    }
    for (int k = 0; k < 40; ++k)
        fx.Emit({FxKind::Smoke,
                 at + Vec3{(Next() - 0.5f) * 1.5f, 0.8f, (Next() - 0.5f) * 1.5f},
                 {(Next() - 0.5f) * 1.2f, 1.8f + Next() * 1.5f, (Next() - 0.5f) * 1.2f},
                 now + 0.1 + k * 0.14,
                 2.2f + Next(),
                 0.6f,
                 2.4f,
                 -0.3f,
                 0.8f,
                 {0.09f, 0.085f, 0.08f, 0.6f}});
    if (playing_) {
        fx.Shake(now, 0.35f * near_, 0.5f);
        SoundBus::Of(engine).Play("sfx/explosion", std::min(1.0f, 0.4f + near_) * loud_);
    }
}

void CarLooks::Collided(CarController& car, const CarCollision& c, bool damaging) {
    if (!c.other || c.relativeSpeed < 2) return;
    // Both cars report a crash between them: the first of the pair makes its sparks.
    if (auto* other = c.other->GetComponent<CarController>())
        if (other < &car) return;
    Engine& engine = car.gameObject().engine();
    const double now = Time::time();
    const Vec3 a = car.transform().position(), b = c.other->transform().position();
    Vec3 at = (a + b) / 2 + Vec3{0, 0.5f, 0};
    if (Vec3::Distance(a, b) > 6) at = a + Vec3{0, 0.5f, 0};  // a wall: the car's side of it
    FxParticles& fx = FxParticles::Of(engine);
    const float force = c.relativeSpeed;
    const int sparks = std::clamp(static_cast<int>(force * 2.5f), 6, 48);
    std::uint32_t seed = static_cast<std::uint32_t>(now * 1000) * 2654435761u + 1;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int k = 0; k < sparks; ++k) {
        const float ang = next() * 6.2831853f, lift = next();
        fx.Emit({FxKind::Spark,
                 at,
                 Vec3{std::cos(ang) * (1 - lift * 0.6f), 0.3f + lift,
                      std::sin(ang) * (1 - lift * 0.6f)} *
                     (3 + force * 0.6f * (0.5f + next())),
                 now,
                 0.3f + 0.4f * next(),
                 0.1f,
                 0.05f,
                 9.8f,
                 1.5f,
                 {1.0f, 0.78f, 0.35f, 1}});
    }
    if (damaging) {
        fx.Emit({FxKind::Flame,
                 at,
                 {},
                 now,
                 0.18f,
                 0.6f + force * 0.06f,
                 1.2f + force * 0.08f,
                 0,
                 0,
                 {1.0f, 0.85f, 0.6f, 0.9f}});
        for (int k = 0; k < 5; ++k)
            fx.Emit({FxKind::Debris,
                     at,
                     {(next() - 0.5f) * 6, 3 + next() * 3, (next() - 0.5f) * 6},
                     now,
                     0.9f,
                     0.08f,
                     0.06f,
                     9.8f,
                     0.2f,
                     {0.12f, 0.12f, 0.13f, 1}});
    }
    const CarController* player = PlayerCar(engine);
    const bool mine = player && (player == &car || &player->gameObject() == c.other);
    if (mine && damaging)
        fx.Shake(now, std::clamp(force * 0.014f, 0.04f, 0.4f),
                 0.25f + std::min(force, 20.0f) * 0.01f);
    SoundBus::Of(engine).Play("sfx/impact", std::clamp((force - 1.5f) / 14, 0.08f, 1.0f) *
                                                HeardAt(engine, at) * 1.6f * Loudness());
}

}  // namespace ry
