// The battle screen from battle_ui.json: canvases of widgets laid out against the reference
// screen, buttons bound to the public operations of the UIController and the GameManager,
// and the UIController's fields wired to the widgets named after them.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "battle/GameManager.h"
#include "battle/UIController.h"
#include "content/BattleParts.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ry {
namespace {

constexpr std::string_view kScreenCanvas = "Canvas";
constexpr std::string_view kFadeCanvas = "Fade";
constexpr std::string_view kOffConvesCanvas = "OffConves";
constexpr float kMaxPixels = 10000;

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
    {"bottom-right", {1, 1}, {1, 1}},       {"top-stretch", {0, 0}, {1, 0}},
    {"bottom-stretch", {0, 1}, {1, 1}},     {"stretch", {0, 0}, {1, 1}},
};

using UiOperation = void (UIController::*)();
constexpr std::pair<std::string_view, UiOperation> kUiOperations[] = {
    {"PauseGame", &UIController::PauseGame},
    {"ResumeGame", &UIController::ResumeGame},
    {"Restart", &UIController::Restart},
    {"Go_Menu", &UIController::Go_Menu},
    {"MoreGames", &UIController::MoreGames},
    {"ChangeCamera", &UIController::ChangeCamera},
    {"ShootRocket", &UIController::ShootRocket},
    {"LevelCompleted", &UIController::LevelCompleted},
    {"CloseTreasurePanel", &UIController::CloseTreasurePanel},
    {"LevelFailed", &UIController::LevelFailed},
    {"CheckLevelLock", &UIController::CheckLevelLock},
    {"LoadnextLevel", &UIController::LoadnextLevel},
    {"DoubleCoins", &UIController::DoubleCoins},
    {"FetchandCheckRewarded", &UIController::FetchandCheckRewarded},
};
using GmOperation = void (GameManager::*)();
constexpr std::pair<std::string_view, GmOperation> kGmOperations[] = {
    {"CutSceneOff", &GameManager::CutSceneOff},
    {"Onstart", &GameManager::Onstart},
    {"ResetCamera", &GameManager::ResetCamera},
};

// Per axis: a point anchor keeps the widget's size and its offset from that point; a stretched
// axis keeps its margins to the parent's edges.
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

class ScreenBuilder {
public:
    ScreenBuilder(Engine& engine, const ContentNode& file, GameManager& gm)
        : engine_(engine), gm_(gm) {
        const ContentNode ref = file["reference"];
        if (!ref.IsArray() || ref.Size() != 2) ref.Fail("expected a screen size [width, height]");
        reference_ = {ref[0].Float(1, kMaxPixels), ref[1].Float(1, kMaxPixels)};
        const ContentNode fonts = file["fonts"];
        for (const std::string& name : fonts.Keys()) fonts_[name] = fonts[name].Int(6, 400);
    }

    GameObject* Canvas(GameObject& parent, const ContentNode& node, bool hostsScreen) {
        GameObject* root = engine_.CreateGameObject(ObjectName(node["name"]), &parent);
        auto* canvas = root->AddComponent<ry::Canvas>();
        canvas->sortingOrder = node["sorting_order"].Int(-1000, 1000);
        canvas->referenceWidth = reference_.x;
        canvas->referenceHeight = reference_.y;
        if (hostsScreen) {
            // The screen's controller lives on its canvas; its buttons bind to it below.
            ui_ = root->AddComponent<UIController>();
        }
        Children(*root, node["widgets"], reference_);
        if (!node.BoolOr("active", true)) root->SetActive(false);
        return root;
    }

    UIController* ui() const { return ui_; }

private:
    void Children(GameObject& parent, const ContentNode& list, Vec2 parentSize) {
        std::set<std::string> names;
        for (const ContentNode widget : list) {
            // Paths name objects by their names, so siblings must differ.
            const std::string name = ObjectName(widget["name"]);
            if (!names.insert(name).second)
                widget["name"].Fail("a sibling is already named \"" + name + "\"");
            Widget(parent, widget, parentSize);
        }
    }

    void Widget(GameObject& parent, const ContentNode& node, Vec2 parentSize) {
        GameObject* o = engine_.CreateGameObject(ObjectName(node["name"]), &parent);
        const Vec2 size = Place(*o->AddComponent<RectTransform>(), node, parentSize);

        if (node.Has("image")) {
            const ContentNode image = node["image"];
            auto* img = o->AddComponent<Image>();
            img->sprite = AssetCatalogue::SpriteId(image["sprite"]);
            if (image.Has("color")) img->color = image["color"].Color();
            img->SetFillAmount(image.FloatOr("fill", 1));
            img->raycastTarget = image.BoolOr("raycast", true);
        }
        if (node.Has("text")) AddText(*o, node["text"]);
        if (node.Has("particles")) {
            const ContentNode p = node["particles"];
            auto* effect = o->AddComponent<ParticleEffect>();
            effect->duration = p["duration"].Float(0.01f, 60);
            effect->loop = p["loop"].Bool();
            effect->playOnAwake = p["play_on_awake"].Bool();
        }
        if (node.Has("button")) {
            // A press reaches a widget through what it draws.
            if (!node.Has("image")) node["button"].Fail("a button needs an image to be pressed");
            o->AddComponent<Button>()->onClick.AddListener(Operation(node["button"]));
            if (node.Has("label")) {
                GameObject* label = engine_.CreateGameObject("Label", o);
                auto* rt = label->AddComponent<RectTransform>();
                rt->anchorMin = {0, 0};
                rt->anchorMax = {1, 1};
                rt->sizeDelta = {0, 0};
                AddText(*label, node["label"]);
            }
        } else if (node.Has("label")) {
            node["label"].Fail("only a button has a label");
        }
        if (node.Has("children")) Children(*o, node["children"], size);
        if (!node.BoolOr("active", true)) o->SetActive(false);
    }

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

    std::function<void()> Operation(const ContentNode& node) {
        const std::string name = node.String();
        // Bound weakly: a listener outliving its target (a scene being torn down) does nothing.
        if (ui_)
            for (auto [op, fn] : kUiOperations)
                if (op == name)
                    return [ui = Ref<UIController>(ui_), fn] {
                        if (UIController* u = ui.get()) (u->*fn)();
                    };
        for (auto [op, fn] : kGmOperations)
            if (op == name)
                return [gm = Ref<GameManager>(&gm_), fn] {
                    if (GameManager* g = gm.get()) (g->*fn)();
                };
        node.Fail("no battle operation \"" + name + "\" to bind a button to");
    }

    Engine& engine_;
    GameManager& gm_;
    UIController* ui_ = nullptr;
    Vec2 reference_{1920, 1080};
    std::map<std::string, int, std::less<>> fonts_;
};

// The first object of that name under `root`, depth first, inactive ones included.
GameObject* Named(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* deeper = Named(*child, name)) return deeper;
    }
    return nullptr;
}

class Wiring {
public:
    Wiring(const ContentNode& file, GameObject& canvas) : file_(file), canvas_(canvas) {}

    GameObject* Object(std::string_view name) const {
        GameObject* o = Named(canvas_, name);
        if (!o)
            file_["canvases"].Fail("the canvas \"" + canvas_.name() + "\" has no widget named \"" +
                                   std::string(name) + "\"");
        return o;
    }
    template <class T>
    T* Widget(std::string_view name, std::string_view kind) const {
        T* t = Object(name)->GetComponent<T>();
        if (!t)
            file_["canvases"].Fail("the widget \"" + std::string(name) + "\" needs " +
                                   std::string(kind));
        return t;
    }

private:
    const ContentNode& file_;
    GameObject& canvas_;
};

}  // namespace

BattleScreen BuildBattleScreen(Engine& engine, GameObject& parent, ContentLibrary& content,
                               GameManager& gm) {
    const ContentNode file = content.Get(kBattleUiFile);
    ScreenBuilder builder(engine, file, gm);
    BattleScreen screen;
    GameObject* canvas = nullptr;
    std::set<std::string> names;
    for (const ContentNode node : file["canvases"]) {
        const std::string name = ObjectName(node["name"]);
        if (!names.insert(name).second)
            node["name"].Fail("a canvas is already named \"" + name + "\"");
        GameObject* built = builder.Canvas(parent, node, name == kScreenCanvas);
        if (name == kScreenCanvas) canvas = built;
        if (name == kFadeCanvas) screen.fade = built;
        if (name == kOffConvesCanvas) screen.offConves = built;
    }
    for (auto [object, name] : {std::pair{static_cast<void*>(canvas), kScreenCanvas},
                                {static_cast<void*>(screen.fade), kFadeCanvas},
                                {static_cast<void*>(screen.offConves), kOffConvesCanvas}})
        if (!object) file["canvases"].Fail("no canvas named \"" + std::string(name) + "\"");

    UIController& ui = *builder.ui();
    const Wiring w(file, *canvas);
    ui.GameplayPanel = w.Object("GameplayPanel");
    ui.PausePanel = w.Object("PausePanel");
    ui.LevelCompletePanel = w.Object("LevelCompletePanel");
    ui.LevelFailPanel = w.Object("LevelFailPanel");
    ui.TreasireCompletePanel = w.Object("TreasireCompletePanel");
    ui.Victory = w.Object("Victory");
    ui.TreasureCompleteSystem = w.Object("TreasureCompleteSystem");
    ui.PopupPanel = w.Object("PopupPanel");
    ui.Gm = &gm;
    ui.HealthImage = w.Widget<Image>("HealthImage", "an image");
    ui.EnemyDestroyTxt = w.Widget<Text>("EnemyDestroyTxt", "a text");
    ui.TotalHitTxt = w.Widget<Text>("TotalHitTxt", "a text");
    ui.TotalRewardTxt = w.Widget<Text>("TotalRewardTxt", "a text");
    ui.EnemyDestroyTxt1 = w.Widget<Text>("EnemyDestroyTxt1", "a text");
    ui.TotalHitTxt1 = w.Widget<Text>("TotalHitTxt1", "a text");
    ui.TotalRewardTxt1 = w.Widget<Text>("TotalRewardTxt1", "a text");
    ui.X2CoinsBtn = w.Object("X2CoinsBtn");
    ui.RocketBtn = w.Object("RocketBtn");
    ui.TotalEnemyTxt = w.Widget<Text>("TotalEnemyTxt", "a text");
    ui.TotalKillTxt = w.Widget<Text>("TotalKillTxt", "a text");
    screen.ui = &ui;
    return screen;
}

}  // namespace ry
