// The widgets of retention.json use the layout of the battle screen's file: a rectangle in
// reference pixels against an anchor of the parent, an image, a text, a button bound to an
// operation by name (with "index" for an operation that takes one), a label, children. On top
// of that: "shine" (the day buttons' shine effect), "animation" and "tween".
#include "content/RetentionPanels.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "content/BattleContent.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Animation.h"
#include "platform/fx/ShineEffect.h"
#include "platform/fx/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "retention/DailyReward.h"
#include "retention/Rating.h"

namespace ry {
namespace {

constexpr float kMaxPixels = 10000;
constexpr int kDays = DailyReward::kLastDay + 1;
constexpr int kStars = 5;

struct Anchor {
    std::string_view name;
    Vec2 min, max;
};
// y runs down the screen: 0 is the top edge.
constexpr Anchor kAnchors[] = {
    {"top-left", {0, 0}, {0, 0}},           {"top", {0.5f, 0}, {0.5f, 0}},
    {"top-right", {1, 0}, {1, 0}},          {"left", {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"right", {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 1}, {0, 1}},        {"bottom", {0.5f, 1}, {0.5f, 1}},
    {"bottom-right", {1, 1}, {1, 1}},       {"stretch", {0, 0}, {1, 1}},
};

// A point anchor keeps the widget's size and its offset from that point; a stretched axis
// keeps its margins to the parent's edges.
void PlaceAxis(float x, float w, float parent, float anchorMin, float anchorMax, float& pivot,
               float& position, float& sizeDelta) {
    if (anchorMin == anchorMax) {
        pivot = anchorMin;
        sizeDelta = w;
        position = x + anchorMin * w - anchorMin * parent;
    } else {
        pivot = 0.5f;
        sizeDelta = w - parent;
        position = x + pivot * sizeDelta;
    }
}

template <class E>
E Named(const ContentNode& node, std::initializer_list<std::pair<std::string_view, E>> names) {
    const std::string name = node.String();
    for (auto [known, value] : names)
        if (known == name) return value;
    node.Fail("unknown value \"" + name + "\"");
}

class PanelBuilder {
public:
    PanelBuilder(Engine& engine, const ContentNode& file) : engine_(engine) {
        const ContentNode ref = file["reference"];
        if (!ref.IsArray() || ref.Size() != 2) ref.Fail("expected a screen size [width, height]");
        reference_ = {ref[0].Float(1, kMaxPixels), ref[1].Float(1, kMaxPixels)};
        const ContentNode fonts = file["fonts"];
        for (const std::string& name : fonts.Keys()) fonts_[name] = fonts[name].Int(6, 400);
    }

    DailyReward* dailyReward = nullptr;
    Rating* rating = nullptr;

    // `attach` adds the widget's controller before its children bind their buttons to it.
    GameObject* Widget(GameObject& parent, const ContentNode& node, Vec2 parentSize,
                       const std::function<void(GameObject&)>& attach = {}) {
        GameObject* o = engine_.CreateGameObject(ObjectName(node["name"]), &parent);
        const Vec2 size = Place(*o->AddComponent<RectTransform>(), node, parentSize);
        if (attach) attach(*o);

        if (node.Has("image")) {
            const ContentNode image = node["image"];
            auto* img = o->AddComponent<Image>();
            img->sprite = image["sprite"].String();
            if (image.Has("color")) img->color = image["color"].Color();
            img->raycastTarget = image.BoolOr("raycast", true);
        }
        if (node.Has("text")) AddText(*o, node["text"]);
        if (node.Has("button")) {
            if (!node.Has("image")) node["button"].Fail("a button needs an image to be pressed");
            auto* button = o->AddComponent<Button>();
            if (!node["button"].IsNull()) button->onClick.AddListener(Operation(node));
            if (node.Has("label")) {
                GameObject* label = engine_.CreateGameObject("Label", o);
                auto* rt = label->AddComponent<RectTransform>();
                rt->anchorMin = {0, 0};
                rt->anchorMax = {1, 1};
                rt->sizeDelta = {0, 0};
                AddText(*label, node["label"]);
            }
        }
        if (node.BoolOr("shine", false)) o->AddComponent<ShineEffect>();
        if (node.Has("animation")) {
            const ContentNode a = node["animation"];
            auto* animation = o->AddComponent<Animation>();
            animation->clip = a["clip"].String();
            animation->length = a["length"].Float(0.01f, 600);
            animation->loop = a["loop"].Bool();
            animation->playAutomatically = true;
        }
        if (node.Has("tween")) {
            const ContentNode t = node["tween"];
            auto* tween = o->AddComponent<Tween>();
            tween->property =
                Named<TweenProperty>(t["property"], {{"position", TweenProperty::Position},
                                                     {"rotation", TweenProperty::Rotation},
                                                     {"scale", TweenProperty::Scale}});
            tween->by = t["by"].Vec3();
            tween->duration = t["duration"].Float(0, 60);
            tween->loop = Named<TweenLoop>(t["loop"], {{"once", TweenLoop::Once},
                                                       {"restart", TweenLoop::Restart},
                                                       {"ping-pong", TweenLoop::PingPong}});
        }
        if (node.Has("children")) {
            std::set<std::string> names;
            for (const ContentNode child : node["children"]) {
                // Paths name objects by their names, so siblings must differ.
                const std::string name = ObjectName(child["name"]);
                if (!names.insert(name).second)
                    child["name"].Fail("a sibling is already named \"" + name + "\"");
                Widget(*o, child, size);
            }
        }
        if (!node.BoolOr("active", true)) o->SetActive(false);
        return o;
    }

    Vec2 reference() const { return reference_; }

private:
    Vec2 Place(RectTransform& rt, const ContentNode& node, Vec2 parent) {
        const ContentNode rect = node["rect"];
        if (!rect.IsArray() || rect.Size() != 4)
            rect.Fail("expected a rectangle [x, y, width, height] in reference pixels");
        const float x = rect[0].Float(-kMaxPixels, kMaxPixels);
        const float y = rect[1].Float(-kMaxPixels, kMaxPixels);
        const float w = rect[2].Float(0, kMaxPixels);
        const float h = rect[3].Float(0, kMaxPixels);
        const Anchor* anchor = &kAnchors[4];  // centre
        if (node.Has("anchor")) {
            const ContentNode a = node["anchor"];
            const std::string name = a.String();
            anchor = nullptr;
            for (const Anchor& known : kAnchors)
                if (known.name == name) anchor = &known;
            if (!anchor) a.Fail("no anchor \"" + name + "\"");
        }
        rt.anchorMin = anchor->min;
        rt.anchorMax = anchor->max;
        PlaceAxis(x, w, parent.x, anchor->min.x, anchor->max.x, rt.pivot.x, rt.anchoredPosition.x,
                  rt.sizeDelta.x);
        PlaceAxis(y, h, parent.y, anchor->min.y, anchor->max.y, rt.pivot.y, rt.anchoredPosition.y,
                  rt.sizeDelta.y);
        return {w, h};
    }

    void AddText(GameObject& o, const ContentNode& node) {
        auto* text = o.AddComponent<Text>();
        text->text = node["text"].String();
        const ContentNode font = node["font"];
        if (font.IsNumber()) {
            text->fontSize = font.Int(6, 400);
        } else {
            const std::string name = font.String();
            auto it = fonts_.find(name);
            if (it == fonts_.end()) font.Fail("no font \"" + name + "\" in fonts");
            text->fontSize = it->second;
        }
        if (node.Has("color")) text->color = node["color"].Color();
        // Labels sit on top of buttons and panels; they must not swallow presses.
        text->raycastTarget = false;
    }

    // Bound weakly: a listener outliving its target (a scene being torn down) does nothing.
    template <class C>
    static std::function<void()> Bind(C* target, void (C::*fn)()) {
        return [ref = Ref<C>(target), fn] {
            if (C* t = ref.get()) (t->*fn)();
        };
    }

    std::function<void()> Operation(const ContentNode& node) {
        const ContentNode op = node["button"];
        const std::string name = op.String();
        if (name == "ShowDailyRewardPanel") return &DailyReward::ShowDailyRewardPanel;
        if (name == "HideDailyRewardPanel") return &DailyReward::HideDailyRewardPanel;
        if (dailyReward) {
            if (name == "ClaimReward") return Bind(dailyReward, &DailyReward::ClaimReward);
            if (name == "ClosePanel") return Bind(dailyReward, &DailyReward::ClosePanel);
            if (name == "RewardPopupPanel")
                return Bind(dailyReward, &DailyReward::RewardPopupPanel);
        }
        if (rating) {
            if (name == "OpenRateus") return Bind(rating, &Rating::OpenRateus);
            if (name == "RateUs") return Bind(rating, &Rating::RateUs);
            if (name == "CloseRateUs") return Bind(rating, &Rating::CloseRateUs);
            if (name == "StarSelected") {
                const int index = node["index"].Int(0, kStars - 1);
                return [ref = Ref<Rating>(rating), index] {
                    if (Rating* r = ref.get()) r->StarSelected(index);
                };
            }
        }
        op.Fail("no retention operation \"" + name + "\" to bind a button to here");
    }

    Engine& engine_;
    Vec2 reference_{1920, 1080};
    std::map<std::string, int, std::less<>> fonts_;
};

// The first object of that name under `root`, depth first, inactive ones included.
GameObject* FindUnder(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* deeper = FindUnder(*child, name)) return deeper;
    }
    return nullptr;
}

class Wiring {
public:
    Wiring(ContentNode at, GameObject& root) : at_(std::move(at)), root_(root) {}

    GameObject* Object(std::string_view name) const {
        GameObject* o = FindUnder(root_, name);
        if (!o)
            at_.Fail("\"" + root_.name() + "\" has no widget named \"" + std::string(name) + "\"");
        return o;
    }
    template <class T>
    T* Widget(std::string_view name, std::string_view kind) const {
        T* t = Object(name)->GetComponent<T>();
        if (!t) at_.Fail("the widget \"" + std::string(name) + "\" needs " + std::string(kind));
        return t;
    }

private:
    ContentNode at_;
    GameObject& root_;
};

void Configure(DailyReward& dr, const ContentNode& s) {
    dr.selectTimeFrame = Named<DailyReward::TimeFrame>(
        s["time_frame"], {{"Hours", DailyReward::TimeFrame::Hours},
                          {"Minutes", DailyReward::TimeFrame::Minutes},
                          {"Seconds", DailyReward::TimeFrame::Seconds}});
    dr.time = s["time"].Int(0, 1000000);
    dr.selectIndicatorType = Named<DailyReward::IndicatorType>(
        s["indicator"], {{"Sprite", DailyReward::IndicatorType::Sprite},
                         {"Color", DailyReward::IndicatorType::Color},
                         {"Interactible", DailyReward::IndicatorType::Interactible},
                         {"EnableObject", DailyReward::IndicatorType::EnableObject}});
    dr.day = s["scene_day"].Int(0, kDays);
    dr.autoOpenIfAvailable = s["auto_open"].Bool();
    dr.shiningSlideOnAvailable = s["shine"].Bool();
    const ContentNode sprites = s["sprites"];
    dr.activeSprite = sprites["active"].String();
    dr.claimedSprite = sprites["claimed"].String();
    dr.lockedSprite = sprites["locked"].String();
    dr.nextToBeUnlockedSprite = sprites["next"].String();
    const ContentNode colors = s["colors"];
    dr.activeColor = colors["active"].Color();
    dr.claimedColor = colors["claimed"].Color();
    dr.lockedColor = colors["locked"].Color();
    dr.nextToBeUnlockedColor = colors["next"].Color();
}

}  // namespace

RetentionPanels BuildRetentionPanels(Engine& engine, GameObject& canvas, GameObject& menuButtons,
                                     ContentLibrary& content) {
    const ContentNode file = content.Get(kRetentionFile);
    PanelBuilder builder(engine, file);
    RetentionPanels out;

    const ContentNode calendar = file["daily_reward"];
    GameObject* calendarRoot =
        builder.Widget(canvas, calendar["widget"], builder.reference(), [&](GameObject& o) {
            builder.dailyReward = out.dailyReward = o.AddComponent<DailyReward>();
        });
    DailyReward& dr = *out.dailyReward;
    Configure(dr, calendar["settings"]);
    const Wiring days(calendar["widget"], *calendarRoot);
    for (int d = 0; d < kDays; ++d) {
        dr.rewardButtons.push_back(
            days.Widget<Button>("rewardButton_" + std::to_string(d), "a button"));
        dr.collectedObjects.push_back(days.Object("collectedObject_" + std::to_string(d)));
        if (dr.shiningSlideOnAvailable)
            days.Widget<ShineEffect>("rewardButton_" + std::to_string(d), "a shine effect");
    }
    dr.claimButton = days.Object("claimButton");
    dr.closeButton = days.Object("closeButton");
    dr.dailyRewardPanel = days.Object("dailyRewardPanel");
    dr.rewardPopup = days.Object("rewardPopup");
    dr.description = days.Widget<Text>("description", "a text");

    const ContentNode prompt = file["rate_us"];
    GameObject* promptRoot = builder.Widget(
        canvas, prompt["widget"], builder.reference(),
        [&](GameObject& o) { builder.rating = out.rating = o.AddComponent<Rating>(); });
    Rating& rating = *out.rating;
    rating.filled = prompt["settings"]["filled"].String();
    rating.Empty = prompt["settings"]["empty"].String();
    const Wiring stars(prompt["widget"], *promptRoot);
    rating.rateUs = stars.Object("rateUs");
    for (int s = 0; s < kStars; ++s) {
        const std::string name = "Star_" + std::to_string(s);
        stars.Widget<Image>(name, "an image");
        // The prompt hides this child whenever it clears the stars.
        if (s >= 2 && stars.Object(name)->children().empty())
            prompt["widget"].Fail("the widget \"" + name + "\" needs a child");
        rating.Stars.push_back(stars.Object(name));
    }
    rating.StarAnimator = stars.Widget<Animation>("StarAnimator", "an animation");
    rating.rateUsButton = stars.Object("rateUsButton");
    stars.Widget<Tween>("rateUsButton", "a tween");
    rating.CloseButton = stars.Object("CloseButton");

    const ContentNode buttons = file["menu_buttons"];
    out.dailyRewardButton =
        builder.Widget(menuButtons, buttons["daily_reward"], builder.reference());
    out.rateUsButton = builder.Widget(menuButtons, buttons["rate_us"], builder.reference());
    return out;
}

}  // namespace ry
