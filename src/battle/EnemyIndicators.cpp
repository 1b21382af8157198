#include "battle/EnemyIndicators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/BattleRules.h"
#include "battle/HealthManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kFullHealth = 100;
// An enemy this far inside the picture's edge counts as shown: one at the very edge, half
// out of it, still gets its marker.
constexpr float kShownShare = 0.92f;
// Where on a car the marker points: its middle, over the floor.
constexpr float kAimHeight = 0.6f;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

const char* ArrowToward(Vec2 direction) {
    // Counter-clockwise from pointing right, in eighths of a turn; the screen's y runs down.
    static constexpr const char* kArrows[] = {"\u2192", "\u2197", "\u2191", "\u2196",
                                              "\u2190", "\u2199", "\u2193", "\u2198"};
    const float angle = std::atan2(-direction.y, direction.x);
    const int eighth = static_cast<int>(std::lround(angle / (kPi / 4)));
    return kArrows[(eighth % 8 + 8) % 8];
}

void EnemyIndicators::Hide(std::size_t from) {
    for (std::size_t k = from; k < markers.size(); ++k)
        if (markers[k] && markers[k]->activeSelf()) markers[k]->SetActive(false);
}

void EnemyIndicators::LateUpdate() {
    Camera* camera = Camera::Main(gameObject().engine());
    const int w = GetDevice().screenWidth(), h = GetDevice().screenHeight();
    if (!camera || w <= 0 || h <= 0) return Hide(0);
    const CameraPose pose = camera->Pose();
    const Quat toView = pose.rotation.Inverse();
    // Ahead on the ground as the picture has it: along the view, or for a camera looking
    // straight down, towards the picture's top.
    const Vec3 view = pose.rotation * Vec3::forward(), up = pose.rotation * Vec3::up();
    Vec3 ahead{view.x + up.x, 0, view.z + up.z};
    ahead = ahead.Magnitude() > 1e-4f ? ahead.Normalized() : Vec3::forward();
    const Vec3 side = Vec3::Cross(Vec3::up(), ahead);
    const float tall = std::tan(camera->fieldOfView * kPi / 360.0f);
    const float wide = tall * static_cast<float>(w) / static_cast<float>(h);

    // The enemies out of the picture, nearest first.
    std::vector<std::pair<float, const HealthManager*>> unseen;
    for (const HealthManager* health : FindObjectsOfType<HealthManager>()) {
        const GameObject& car = health->gameObject();
        if (!car.CompareTag(tags::Enemy) || car.destroyRequested() || health->max_health <= 0)
            continue;
        const Vec3 local =
            toView * (car.transform().position() + Vec3::up() * kAimHeight - pose.position);
        const bool shown = local.z > 0 && std::fabs(local.x) < local.z * wide * kShownShare &&
                           std::fabs(local.y) < local.z * tall * kShownShare;
        if (!shown) unseen.emplace_back(local.Magnitude(), health);
    }
    std::sort(unseen.begin(), unseen.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // The markers stand in this object's own rectangle (the HUD's safe area: clear of a banner
    // and of the screen's insets), in canvas units from its top left.
    const float scale = RectTransform::CanvasScale(gameObject(), w, h);
    const Rect area = RectTransform::ScreenRectOf(gameObject(), w, h);
    const float cw = area.width / scale, ch = area.height / scale;
    const Vec2 low{marginLeft, marginTop}, high{cw - marginRight, ch - marginBottom};
    const Vec2 middle{(low.x + high.x) / 2, (low.y + high.y) / 2};
    std::size_t used = 0;
    for (const auto& [distance, health] : unseen) {
        if (used == markers.size()) break;
        GameObject* marker = markers[used].get();
        if (!marker) break;
        // In front of the camera, the way the picture would show it past its edge; behind the
        // camera, as on a map with the view's ahead up: at the bottom, to the side it is on.
        const Vec3 offset =
            health->transform().position() + Vec3::up() * kAimHeight - pose.position;
        const Vec3 local = toView * offset;
        Vec2 toward = local.z > 0 ? Vec2{local.x, -local.y}
                                  : Vec2{Vec3::Dot(offset, side), -Vec3::Dot(offset, ahead)};
        if (toward.x * toward.x + toward.y * toward.y < 1e-6f) toward = {0, 1};
        toward = toward * (1 / std::hypot(toward.x, toward.y));
        const float reachX = toward.x != 0 ? (toward.x > 0 ? high.x - middle.x : middle.x - low.x) /
                                                 std::fabs(toward.x)
                                           : 1e9f;
        const float reachY = toward.y != 0 ? (toward.y > 0 ? high.y - middle.y : middle.y - low.y) /
                                                 std::fabs(toward.y)
                                           : 1e9f;
        const float reach = std::min(reachX, reachY);
        Vec2 at{middle.x + toward.x * reach, middle.y + toward.y * reach};
        // Out of the pads' corners, along the edge it stands on.
        for (const auto& [pads, left] : {std::pair{padsLeft, true}, std::pair{padsRight, false}}) {
            const bool inX = left ? at.x < pads.x : at.x > cw - pads.x;
            if (!inX || at.y <= ch - pads.y) continue;
            if (reachY <= reachX)
                at.x = left ? pads.x : cw - pads.x;
            else
                at.y = ch - pads.y;
        }
        if (auto* rect = marker->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = at;
        }
        const float left =
            std::clamp(static_cast<float>(health->max_health) / kFullHealth, 0.0f, 1.0f);
        if (auto* disc = marker->GetComponent<Image>())
            disc->color = left >= 0.5f ? Mix(halfColor, fullColor, (left - 0.5f) * 2)
                                       : Mix(lowColor, halfColor, left * 2);
        if (auto* arrow = marker->GetComponentInChildren<Text>(true))
            arrow->text = ArrowToward(toward);
        if (!marker->activeSelf()) marker->SetActive(true);
        ++used;
    }
    Hide(used);
}

}  // namespace ry
