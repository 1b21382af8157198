// Scene Menu: the menu screen from menu.json with the MenuManager on its canvas, every control
// bound to the controller's operations and every field wired to the widget named after it; and
// the garage's showroom: the five cars of garage.json (looks from cars.json) with their
// VehicleManager, engine sound and confetti, and one virtual camera per car.
#include <string>
#include <utility>

#include "content/BattleContent.h"
#include "content/BattleParts.h"
#include "content/FrontContent.h"
#include "content/PromoSetup.h"
#include "content/RetentionPanels.h"
#include "content/Scenes.h"
#include "frontend/ShowroomBackdrop.h"
#include "content/UiBuilder.h"
#include "frontend/LsDisabler.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr std::string_view kMenuCanvas = "Canvas";
constexpr int kAchievements = 4;
// The rig shows the car on display; the menu sets the real priorities at start-up.
constexpr int kIdlePriority = 5;

using Plain = void (MenuManager::*)();
constexpr std::pair<const char*, Plain> kPlainOperations[] = {
    {"PlayBtn", &MenuManager::PlayBtn},
    {"Back_Menu", &MenuManager::Back_Menu},
    {"Back_MS", &MenuManager::Back_MS},
    {"Back_LS", &MenuManager::Back_LS},
    {"OpenExit", &MenuManager::OpenExit},
    {"CloseExit", &MenuManager::CloseExit},
    {"AcceptExit", &MenuManager::AcceptExit},
    {"OpenSettings", &MenuManager::OpenSettings},
    {"CloseSettigns", &MenuManager::CloseSettigns},
    {"MoreGames", &MenuManager::MoreGames},
    {"RateUs", &MenuManager::RateUs},
    {"PrivacyPolicy", &MenuManager::PrivacyPolicy},
    {"SetAnimatorFalse", &MenuManager::SetAnimatorFalse},
    {"NextCar", &MenuManager::NextCar},
    {"PreviousCar", &MenuManager::PreviousCar},
    {"BuyCar", &MenuManager::BuyCar},
    {"BuyRocket", &MenuManager::BuyRocket},
    {"CarSelected", &MenuManager::CarSelected},
    {"ClaimButton1", &MenuManager::ClaimButton1},
    {"ClaimButton2", &MenuManager::ClaimButton2},
    {"ClaimButton3", &MenuManager::ClaimButton3},
    {"ClaimButton4", &MenuManager::ClaimButton4},
    {"OpenAchivmentPanel", &MenuManager::OpenAchivmentPanel},
    {"CloseAchivmentPanel", &MenuManager::CloseAchivmentPanel},
    {"OpenProfilePanel", &MenuManager::OpenProfilePanel},
    {"CloseProfilePanel", &MenuManager::CloseProfilePanel},
    {"ToggleMale", &MenuManager::ToggleMale},
    {"ToggleFemale", &MenuManager::ToggleFemale},
    {"ShowModeLockedHint", &MenuManager::ShowModeLockedHint},
};

UiOperations MenuOperations(MenuManager* menu) {
    UiOperations ops("menu");
    for (auto [name, fn] : kPlainOperations) ops.Add(name, menu, fn);
    ops.AddInt("ModeSelected", menu, &MenuManager::ModeSelected);
    ops.AddInt("LevelSelected", menu, &MenuManager::LevelSelected);
    ops.AddInt("GraphicsSetter", menu, &MenuManager::GraphicsSetter);
    ops.AddFloat("MusicSetter", menu, &MenuManager::MusicSetter);
    ops.AddFloat("AudioSetter", menu, &MenuManager::AudioSetter);
    ops.AddBool("AdsConsentSetter", menu, &MenuManager::AdsConsentSetter);
    // No code of the controller closes the not-enough-coins panel; the scene's button does.
    ops.Add("CloseNotEnoughCoinsPanel", [m = Ref<MenuManager>(menu)] {
        if (MenuManager* p = m.get())
            if (GameObject* panel = p->NotEnoughCoinsPanel.get()) panel->SetActive(false);
    });
    return ops;
}

void WireMenu(MenuManager& m, const UiWiring& w) {
    m.MenuPanel = w.Object("MenuPanel");
    m.LoadingPanel = w.Object("LoadingPanel");
    m.MSPanel = w.Object("MSPanel");
    m.LSPanel = w.Object("LSPanel");
    m.CSPanel = w.Object("CSPanel");
    m.ExitPanel = w.Object("ExitPanel");
    m.NotEnoughCoinsPanel = w.Object("NotEnoughCoinsPanel");
    m.SettingsPanel = w.Object("SettingsPanel");
    m.AchivementPanel = w.Object("AchivementPanel");
    m.ProfilePanel = w.Object("ProfilePanel");
    m.MaleToggleImg = w.Object("MaleToggleImg");
    m.FemaleToggleImg = w.Object("FemaleToggleImg");
    m.NameInput = w.Widget<InputField>("NameInput", "an input field");
    for (int i = 0; i < kAchievements; ++i) {
        m.AchivementClaimButton[i] = w.Object(NumberedName("AchivementClaimButton", i));
        m.Tick[i] = w.Object(NumberedName("Tick", i));
        m.AchievementProgressTxt[i] =
            w.Widget<Text>(NumberedName("AchievementProgressTxt", i), "a text");
        m.AchievementProgressImg[i] =
            w.Widget<Image>(NumberedName("AchievementProgressImg", i), "an image");
    }
    for (int q = 0; q < static_cast<int>(m.GraphicsBtn.size()); ++q)
        m.GraphicsBtn[q] =
            &w.Widget<Button>(NumberedName("GraphicsBtn", q), "a button")->gameObject();
    m.NextCarBtn = &w.Widget<Button>("NextCarBtn", "a button")->gameObject();
    m.PreviousCarBtn = &w.Widget<Button>("PreviousCarBtn", "a button")->gameObject();
    m.WhirlPoolLock = &w.Widget<Button>("WhirlPoolLock", "a button")->gameObject();
    m.ModeLockedHint = w.Object("ModeLockedHint");
    m.ProfileNameTxt = w.Widget<Text>("ProfileNameTxt", "a text");
    // Every label of the balance, numbered from 0; at least one.
    m.CoinsTxt.push_back(w.Widget<Text>(NumberedName("CoinsTxt", 0), "a text"));
    for (int i = 1; FindNamed(w.root(), NumberedName("CoinsTxt", i)); ++i)
        m.CoinsTxt.push_back(w.Widget<Text>(NumberedName("CoinsTxt", i), "a text"));
    m.BuyBtn = w.Object("BuyBtn");
    m.NextBtn = w.Object("NextBtn");
    m.LockImg = w.Object("LockImg");
    m.CostContainer = w.Object("CostContainer");
    m.SoundSlider = w.Widget<Slider>("SoundSlider", "a slider");
    m.MusicSlider = w.Widget<Slider>("MusicSlider", "a slider");
    m.PersonalisedAdsToggle = w.Widget<Toggle>("PersonalisedAdsToggle", "a toggle");
    // The second mode opens and closes through the button on this object.
    m.WhirlPoolBtn = &w.Widget<Button>("WhirlPoolBtn", "a button")->gameObject();
    for (int i = 0; i < kLevelsPerMode; ++i) {
        Button* level = w.Widget<Button>(NumberedName("Level", i), "a button");
        // A level shows open through child 1 and closed through child 2; a child 3, where
        // there is one, marks a level won.
        if (level->gameObject().children().size() < 3)
            w.Fail("the level button \"" + level->name() +
                   "\" needs three children: its number, its open look and its closed look");
        m.Levels.push_back(level);
    }
    m.LSAnim = w.Widget<Animator>("LSPanel", "an animator");
    m.BuyRocketBtn = w.Object("BuyRocketBtn");
    m.Totalkillcount = w.Widget<Text>("Totalkillcount", "a text");
    m.TotalCompletecount = w.Widget<Text>("TotalCompletecount", "a text");
    m.DerbyModeTxt = w.Widget<Text>("DerbyModeTxt", "a text");
    m.WhirlPoolModeTxt = w.Widget<Text>("WhirlPoolModeTxt", "a text");
    m.TotalCompleteImg = w.Widget<Image>("TotalCompleteImg", "an image");
    m.TotalKillImg = w.Widget<Image>("TotalKillImg", "an image");
    m.DerbyModeImg = w.Widget<Image>("DerbyModeImg", "an image");
    m.WhirlPoolModeImg = w.Widget<Image>("WhirlPoolModeImg", "an image");
}

MeshRenderer* Solid(Engine& engine, GameObject& parent, const std::string& name, const char* mesh,
                    Vec3 at, Vec3 size, Color color) {
    GameObject* o = engine.CreateGameObject(name, &parent);
    o->transform().localPosition = at;
    auto* look = o->AddComponent<MeshRenderer>();
    look->mesh = mesh;
    look->size = size;
    look->color = color;
    return look;
}

// The room the cars stand in: a floor running under the whole row and a wall behind it, deep
// and wide enough that every camera shot sees only showroom.
void BuildRoom(Engine& engine, GameObject& floor, const GarageDef& garage) {
    const ShowroomLookDef& look = garage.look;
    const float row = garage.spacing * static_cast<float>(kCarCount - 1);
    constexpr float kMargin = 60, kDepth = 60, kWallHeight = 12, kWallBehind = 14;
    Solid(engine, floor, "Floor", "floor", {row / 2, -0.25f, 0}, {row + kMargin, 0.5f, kDepth},
          look.floor);
    Solid(engine, floor, "BackWall", "cube", {row / 2, kWallHeight / 2, -kWallBehind},
          {row + kMargin, kWallHeight, 0.5f}, look.wall);
    for (int end = 0; end < 2; ++end)
        Solid(engine, floor, NumberedName("SideWall", end), "cube",
              {end == 0 ? -kMargin / 2 : row + kMargin / 2, kWallHeight / 2,
               -kWallBehind + kDepth / 2},
              {0.5f, kWallHeight, kDepth}, look.wall);
}

void BuildShowroom(Engine& engine, GameObject& root, MenuManager& m, const GarageDef& garage,
                   const PlayerCarsDef& looks, const UiWiring& w) {
    GameObject* floor = engine.CreateGameObject("Showroom", &root);
    GameObject* rig = engine.CreateGameObject("CameraRig", &root);
    // What the player sees through: the rig's live shot.
    auto* lens = rig->AddComponent<Camera>();
    lens->followVirtualCameras = true;
    lens->backgroundColor = garage.look.background;
    BuildRoom(engine, *floor, garage);
    const float stageTop = garage.look.stageHeight;
    for (int i = 0; i < kCarCount; ++i) {
        const ShowroomCarDef& def = garage.cars[i];
        const CarBodyDef& body = looks.cars[i].body;
        const Vec3 at{garage.spacing * static_cast<float>(i), 0, 0};
        // A round stage a little longer than the car.
        const float stage = body.size.z * 1.35f;
        Solid(engine, *floor, NumberedName("Stage", i), "floor_round",
              at + Vec3{0, stageTop / 2, 0}, {stage, stageTop, stage}, garage.look.stage);

        GameObject* car = engine.CreateGameObject(NumberedName("Car", i), floor);
        auto* look = car->AddComponent<MeshRenderer>();
        look->mesh = body.mesh;
        look->color = body.color;
        look->size = body.size;
        // The tyres stand on the stage, as they would on the ground in battle.
        const float wheelY = AddWheels(*car, body).front()->transform().localPosition.y;
        const float lift = stageTop - wheelY + body.wheelRadius;
        car->transform().localPosition = at + Vec3{0, lift, 0};
        Solid(engine, *car, "Shade", "floor_round", {0, stageTop + 0.02f - lift, 0},
              {body.size.x * 1.25f, 0.01f, body.size.z * 1.1f}, garage.look.shade);
        // Its engine runs while the car is on display in the open garage; the menu switches it.
        auto* engineSound = car->AddComponent<AudioSource>();
        engineSound->clip = garage.engineClip;
        engineSound->loop = true;
        engineSound->volume = garage.engineVolume;
        engineSound->playOnAwake = true;
        engineSound->SetEnabled(false);

        auto* vm = car->AddComponent<VehicleManager>();
        vm->price = def.price;
        vm->isUnlocked = def.owned;
        vm->damage = def.damage;
        vm->accuracy = def.accuracy;
        vm->stability = def.stability;
        vm->power = def.power;
        // Every car shows its values on the garage's one set of labels.
        vm->damageTxt = w.Widget<Text>("damageTxt", "a text");
        vm->accuracyTxt = w.Widget<Text>("accuracyTxt", "a text");
        vm->stabilityTxt = w.Widget<Text>("stabilityTxt", "a text");
        vm->powerTxt = w.Widget<Text>("powerTxt", "a text");
        vm->priceTxt = w.Widget<Text>("priceTxt", "a text");
        vm->damageBar = w.Widget<Image>("damageBar", "an image");
        vm->accuracyBar = w.Widget<Image>("accuracyBar", "an image");
        vm->stabilityBar = w.Widget<Image>("stabilityBar", "an image");
        vm->powerBar = w.Widget<Image>("powerBar", "an image");
        for (int k = 0; k < 2; ++k) {
            GameObject* burst = engine.CreateGameObject(NumberedName("Confetti", k), car);
            burst->transform().localPosition = {0, body.size.y + 1.0f, 0};
            auto* effect = burst->AddComponent<ParticleEffect>();
            effect->duration = garage.confettiSeconds;
            effect->look = garage.confettiLook;
            vm->Confetti.push_back(effect);
        }
        m.Cars.push_back(vm);

        GameObject* shot = engine.CreateGameObject(NumberedName("vCam", i), rig);
        shot->transform().localPosition = at + garage.cameraOffset;
        // Each shot frames its car, aimed at the middle of the body.
        shot->transform().localRotation =
            Quat::LookRotation(Vec3{0, lift, 0} - garage.cameraOffset);
        auto* camera = shot->AddComponent<VirtualCamera>();
        camera->priority = kIdlePriority;
        m.vCam.push_back(camera);
    }
    // Behind every other panel the shot sweeps slowly along the row of cars.
    const BackdropDef& sweep = garage.backdrop;
    GameObject* wide = engine.CreateGameObject("vCamBackdrop", rig);
    auto* backdrop = wide->AddComponent<ShowroomBackdrop>();
    backdrop->garage = m.CSPanel;
    backdrop->shot = wide->AddComponent<VirtualCamera>();
    backdrop->target = {garage.spacing * static_cast<float>(kCarCount - 1) / 2, sweep.aimHeight, 0};
    backdrop->radius = sweep.radius;
    backdrop->height = sweep.height;
    backdrop->sweep = sweep.sweep;
    backdrop->period = sweep.period;
}

}  // namespace

void BuildMenuScene(Engine& engine, SceneServices& services) {
    ContentLibrary& content = services.content;
    const ContentNode file = content.Get(kMenuFile);
    const GarageDef garage = LoadGarage(content);
    const PlayerCarsDef looks = LoadPlayerCars(content);

    GameObject* root = engine.CreateGameObject("Menu");
    const UiBuilder builder(engine, file);
    const ContentNode canvases = file["canvases"];
    GameObject* canvas = nullptr;
    MenuManager* menu = nullptr;
    for (const ContentNode node : canvases) {
        GameObject* built = builder.BeginCanvas(root, node);
        if (built->name() == kMenuCanvas && !menu) {
            menu = built->AddComponent<MenuManager>();
            canvas = built;
        }
        builder.FillCanvas(*built, node, MenuOperations(menu));
    }
    if (!canvas) canvases.Fail("no canvas named \"" + std::string(kMenuCanvas) + "\"");

    const UiWiring w(canvases, *canvas);
    WireMenu(*menu, w);
    // The level panel carries its animator and the switch that turns it off.
    menu->LSPanel->AddComponent<LsDisabler>();
    BuildShowroom(engine, *root, *menu, garage, looks, w);
    BuildCrossPromoIcon(engine, *canvas, services);
    // The calendar and the star prompt draw over every other panel. The calendar's menu button
    // is the one the menu hides once the seventh reward is claimed.
    menu->RewardedCloseButton =
        BuildRetentionPanels(engine, *canvas, *menu->MenuPanel, content).dailyRewardButton;
}

}  // namespace ry
