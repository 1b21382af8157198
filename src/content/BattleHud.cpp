// The battle screen from battle_ui.json: canvases of widgets laid out against the reference
// screen, buttons bound to the public operations of the UIController and the GameManager,
// and the UIController's fields wired to the widgets named after them.
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "battle/EnemyIndicators.h"
#include "battle/GameManager.h"
#include "battle/UIController.h"
#include "content/BattleParts.h"
#include "content/UiBuilder.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ry {
namespace {

// All three of these canvases must be in battle_ui.json under exactly these names, or the build
// fails; further canvases are allowed and are filled like any other.
constexpr std::string_view kScreenCanvas = "Canvas";
constexpr std::string_view kFadeCanvas = "Fade";
constexpr std::string_view kOffConvesCanvas = "OffConves";

using UiOperation = void (UIController::*)();
// The string is the name an operation is registered under and the pointer is what runs, so
// renaming a method leaves the layout valid as long as its string stays. A row must be a public
// method without arguments or result, and it is offered to the screen canvas only.
constexpr std::pair<const char*, UiOperation> kUiOperations[] = {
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
// Registered for every canvas, on the screen canvas alongside the UIController's operations, so a
// name used here should not also appear in the table above.
constexpr std::pair<const char*, GmOperation> kGmOperations[] = {
    {"CutSceneOff", &GameManager::CutSceneOff},
    {"Onstart", &GameManager::Onstart},
    {"ResetCamera", &GameManager::ResetCamera},
};

}  // namespace

// Works in three passes: build the canvases in file order, check that the required ones exist,
// then wire the controller and the enemy markers to the finished widgets. The controller keeps the
// address of `gm`, which must therefore outlive it.
BattleScreen BuildBattleScreen(Engine& engine, GameObject& parent, ContentLibrary& content,
                               GameManager& gm) {
    const ContentNode file = content.Get(kBattleUiFile);
    const UiBuilder builder(engine, file);
    // Only the screen canvas hosts the UIController; the others reach the controller alone.
    UiOperations gmOps("battle");
    for (auto [name, fn] : kGmOperations) gmOps.Add(name, &gm, fn);

    BattleScreen screen;
    GameObject* canvas = nullptr;
    std::set<std::string> names;
    for (const ContentNode node : file["canvases"]) {
        const std::string name = ObjectName(node["name"]);
        // Without this check a second "Canvas" would get its own UIController and replace the
        // first as the one wired below.
        if (!names.insert(name).second)
            node["name"].Fail("a canvas is already named \"" + name + "\"");
        // Beginning and filling are separate steps so that the UIController can be added in
        // between: the buttons made by FillCanvas need its address to bind to.
        GameObject* built = builder.BeginCanvas(&parent, node);
        if (name == kScreenCanvas) {
            // The screen's controller lives on its canvas; its buttons bind to it.
            auto* ui = built->AddComponent<UIController>();
            UiOperations ops("battle");
            for (auto [op, fn] : kUiOperations) ops.Add(op, ui, fn);
            for (auto [op, fn] : kGmOperations) ops.Add(op, &gm, fn);
            builder.FillCanvas(*built, node, ops);
            canvas = built;
        } else {
            builder.FillCanvas(*built, node, gmOps);
        }
        if (name == kFadeCanvas) screen.fade = built;
        if (name == kOffConvesCanvas) screen.offConves = built;
    }
    // Checked after the loop, so the canvases may come in any order. A file with only "Canvas" and
    // "Fade" stops here with no canvas named "OffConves". The wiring below dereferences `canvas`
    // and relies on this check.
    for (auto [object, name] : {std::pair{static_cast<void*>(canvas), kScreenCanvas},
                                {static_cast<void*>(screen.fade), kFadeCanvas},
                                {static_cast<void*>(screen.offConves), kOffConvesCanvas}})
        if (!object) file["canvases"].Fail("no canvas named \"" + std::string(name) + "\"");

    UIController& ui = *canvas->GetComponent<UIController>();
    // Takes the screen canvas, and only once FillCanvas has made the widgets that are looked up by
    // name from here on.
    const UiWiring w(file["canvases"], *canvas);
    ui.GameplayPanel = w.Object("GameplayPanel");
    ui.PausePanel = w.Object("PausePanel");
    ui.LevelCompletePanel = w.Object("LevelCompletePanel");
    ui.LevelFailPanel = w.Object("LevelFailPanel");
    // The spelling is part of the contract with the layout: the literal and the widget's name have
    // to change together.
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

    // The markers pointing at enemies out of the picture: the numbered discs under it.
    GameObject* pointing = w.Object("EnemyIndicators");
    auto* indicators = pointing->AddComponent<EnemyIndicators>();
    for (int k = 0;; ++k) {
        // Numbering starts at 0 and the first missing number ends the search: with markers 0, 1
        // and 3, only 0 and 1 are collected. Having none leaves the list empty without an error.
        GameObject* marker = pointing->Child(NumberedName("EnemyMarker", k));
        if (!marker) break;
        // Tested before the marker is stored, so everything in `markers` has both an image and a
        // text.
        if (!marker->GetComponent<Image>() || !marker->GetComponentInChildren<Text>(true))
            w.Fail("the widget \"" + marker->name() + "\" needs an image and a text");
        indicators->markers.push_back(marker);
    }
    const ContentNode look = file["enemy_indicators"];
    indicators->fullColor = look["full"].Color();
    indicators->halfColor = look["half"].Color();
    indicators->lowColor = look["low"].Color();
    const ContentNode margins = look["margins"];
    indicators->marginLeft = margins["left"].Float(0, 1000);
    indicators->marginTop = margins["top"].Float(0, 1000);
    indicators->marginRight = margins["right"].Float(0, 1000);
    indicators->marginBottom = margins["bottom"].Float(0, 1000);
    // Pointers to the two fields let one loop body fill both pads; [300, 200] under "pads_left"
    // makes padsLeft {300, 200}.
    for (auto [key, corner] : {std::pair{"pads_left", &indicators->padsLeft},
                               std::pair{"pads_right", &indicators->padsRight}}) {
        const ContentNode size = look[key];
        // The length is checked before indexing, so a list of three is refused instead of losing
        // its last number.
        if (size.Size() != 2) size.Fail("expected [width, height]");
        *corner = {size[0].Float(0, 2000), size[1].Float(0, 2000)};
    }
    return screen;
}

}  // namespace ry
