/*
 * Builds a complete menu scene in code and drives it from tests. MenuSetup says how the scene
 * should differ from the normal one, BuildMenu creates the objects and hands back a MenuScene of
 * pointers to them, and the MenuTest fixture holds the world and the store they live on. A test
 * first fills the store, then calls Open, which builds the menu and runs its start-up frame, and
 * then presses menu methods and looks at panels, labels, store and sounds. The order matters,
 * since the start-up reads what is stored at that moment.
 */
#pragma once
// A menu scene for the front-end tests, wired the way a scene author wires the real one: the
// panels and overlays, the ten level buttons with their open and closed marks, the five
// showroom cars with their cameras, engine sounds and confetti, the achievement buttons and
// marks, the statistics, the profile, the settings sliders and the two audio players. The
// battle scenes and the quit scene are registered as empty scenes, so the menu can leave.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/sound/AudioSource.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/SoundPlayers.h"
#include "support/TestWorld.h"

namespace ry::test {

inline constexpr const char* kMenuClick = "click";
inline constexpr const char* kEngineStart = "engine-start";
inline constexpr const char* kMenuSong = "menu-song";

// The store the menu sees: the world's memory store, with a look at the world at every Save.
class SaveSpyStore final : public PreferenceStore {
public:
    // Keeps a reference, so the inner store has to outlive this object. Nothing is cached here: a
    // test may write to the inner store directly and the menu reads the new value through the spy.
    explicit SaveSpyStore(MemoryPreferenceStore& inner) : inner_(inner) {}

    // Runs at the start of Save, before the inner store's own Save, so it sees the state at the
    // moment the menu asks for saving. It may stay empty.
    std::function<void()> onSave;

    std::int32_t GetInt(std::string_view key, std::int32_t d = 0) const override {
        return inner_.GetInt(key, d);
    }
    void SetInt(std::string_view key, std::int32_t v) override { inner_.SetInt(key, v); }
    float GetFloat(std::string_view key, float d = 0.0f) const override {
        return inner_.GetFloat(key, d);
    }
    void SetFloat(std::string_view key, float v) override { inner_.SetFloat(key, v); }
    std::string GetString(std::string_view key, std::string_view d = {}) const override {
        return inner_.GetString(key, d);
    }
    void SetString(std::string_view key, std::string_view v) override { inner_.SetString(key, v); }
    bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
    void Save() override {
        if (onSave) onSave();
        inner_.Save();
    }
    void Commit() override { inner_.Commit(); }
    std::optional<PrefValue> Get(std::string_view key) const override { return inner_.Get(key); }
    std::vector<std::pair<std::string, PrefValue>> Entries() const override {
        return inner_.Entries();
    }

private:
    MemoryPreferenceStore& inner_;
};

// ownedInScene is the flag as the scene author left it. The menu's start-up can change it
// afterwards, along with the price, from what the store holds.
struct CarValues {
    int price = 0;
    bool ownedInScene = false;
    int damage = 50, accuracy = 50, stability = 50, power = 50;
};

// The defaults describe a complete scene; a test changes just the field it is about.
struct MenuSetup {
    bool audio = true;
    // Fewer than the menu expects: a scene author's slip the menu has to survive.
    int levels = kLevelsPerMode;
    // At most three, because BuildMenu takes their names from a three-entry array. LevelMarks
    // needs all three, as it reads children 1 and 2.
    int levelMarks = 3;  // children of each level button
    int cameras = kCarCount;
    int coinLabels = 2;
    // Car 0 is free and owned, the others are locked with rising prices. The number of entries is
    // the number of cars built, independent of the camera count.
    std::vector<CarValues> cars{
        {0, true, 40, 60, 50, 30},      {3000, false, 55, 60, 60, 45},
        {8000, false, 65, 70, 65, 60},  {15000, false, 80, 75, 70, 75},
        {25000, false, 95, 85, 80, 90},
    };
    // Leaves every field of the menu unwired.
    bool unwired = false;
};

// Plain pointers into the scene, owned by the engine that created the objects; they are stale once
// that world is gone. The sound and music pointers stay null when the setup has no audio.
struct MenuScene {
    MenuManager* menu = nullptr;
    SoundManager* sound = nullptr;
    MusicManager* music = nullptr;

    GameObject* menuPanel = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* msPanel = nullptr;
    GameObject* lsPanel = nullptr;
    GameObject* csPanel = nullptr;
    GameObject* exitPanel = nullptr;
    GameObject* notEnoughCoinsPanel = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* achivementPanel = nullptr;
    GameObject* profilePanel = nullptr;
    GameObject* maleMark = nullptr;
    GameObject* femaleMark = nullptr;
    InputField* nameInput = nullptr;
    std::array<GameObject*, 4> claim{};
    std::array<GameObject*, 4> tick{};
    std::vector<Text*> coins;
    std::vector<VirtualCamera*> cameras;
    std::vector<VehicleManager*> cars;
    Text* priceTxt = nullptr;
    Text* damageTxt = nullptr;
    Text* accuracyTxt = nullptr;
    Text* stabilityTxt = nullptr;
    Text* powerTxt = nullptr;
    GameObject* buyBtn = nullptr;
    GameObject* nextBtn = nullptr;
    GameObject* lockImg = nullptr;
    GameObject* costContainer = nullptr;
    GameObject* buyRocketBtn = nullptr;
    Slider* soundSlider = nullptr;
    Slider* musicSlider = nullptr;
    Button* whirlPool = nullptr;
    std::vector<Button*> levels;
    GameObject* rewardedClose = nullptr;
    Animator* lsAnim = nullptr;
    Text* kills = nullptr;
    Text* completed = nullptr;
    Text* derby = nullptr;
    Text* whirlPoolProgress = nullptr;
    Image* killBar = nullptr;
    Image* completedBar = nullptr;
    Image* derbyBar = nullptr;
    Image* whirlPoolBar = nullptr;

    // A car index outside the list throws from at(). The AudioSource is the one BuildMenu puts on
    // the car's own object.
    AudioSource& carAudio(int car) const {
        return *cars.at(static_cast<std::size_t>(car))->gameObject().GetComponent<AudioSource>();
    }
    // One letter a level button: 'o' open (open mark on, closed mark off, pressable), 'c'
    // closed (the reverse), '?' anything in between.
    std::string LevelMarks() const {
        // With LevelUnlocked stored as 3, levels 0 to 3 are open and the result is "oooocccccc".
        std::string marks;
        for (Button* level : levels) {
            // Child 0 is the number, 1 the open mark and 2 the closed mark, in the order BuildMenu
            // creates them. The indexing is unchecked, so this is for scenes built with all three.
            const auto& marksOf = level->gameObject().children();
            const bool open = marksOf[1]->activeSelf(), closed = marksOf[2]->activeSelf();
            if (level->interactable && open && !closed)
                marks += 'o';
            else if (!level->interactable && !open && closed)
                marks += 'c';
            else
                marks += '?';
        }
        return marks;
    }
    // The camera of the car on display has the top priority, every other the low one.
    int ShownCamera() const {
        // The result is the index of the camera at priority 15. It stays -1 when no camera has
        // that priority, and a priority other than 15 or 5 ends the search with -3.
        int shown = -1;
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            if (cameras[i]->priority == 15)
                shown = shown < 0 ? static_cast<int>(i) : -2;
            else if (cameras[i]->priority != 5)
                return -3;
        }
        return shown;
    }
};

// Sets the active flag explicitly in both cases, so the starting state of a panel can be read from
// the call.
inline GameObject* Panel(Engine& e, GameObject* parent, std::string name, bool active) {
    GameObject* o = e.CreateGameObject(std::move(name), parent);
    o->SetActive(active);
    return o;
}

// The component is added after the active flag is set, so with active false it joins an object
// that is already switched off.
template <class T>
T* Widget(Engine& e, GameObject* parent, std::string name, bool active = true) {
    return Panel(e, parent, std::move(name), active)->AddComponent<T>();
}

// Creates the scene objects first and the MenuManager last, then adds the listeners and fills its
// fields. No frame runs here: a caller can still change the wiring before the first frame starts
// the menu, as the tests with gaps in the lists do.
inline MenuScene BuildMenu(Engine& e, const MenuSetup& setup = {}) {
    Engine::BuildScope scope(e);
    MenuScene s;
    // The clip names set here are the ones Sounds and Clicks compare with later.
    if (setup.audio) {
        s.sound = test::AddSoundPlayer(e);
        s.sound->ButtonSound = kMenuClick;
        s.sound->ENG = kEngineStart;
        s.music = test::AddMusicPlayer(e, {kMenuSong});
    }

    GameObject* canvas = e.CreateGameObject("Canvas");
    s.menuPanel = Panel(e, canvas, "MenuPanel", true);
    s.loadingPanel = Panel(e, canvas, "LoadingPanel", false);
    s.msPanel = Panel(e, canvas, "MSPanel", false);
    s.lsPanel = Panel(e, canvas, "LSPanel", false);
    s.lsAnim = s.lsPanel->AddComponent<Animator>();
    s.csPanel = Panel(e, canvas, "CSPanel", false);
    s.exitPanel = Panel(e, canvas, "ExitPanel", false);
    s.notEnoughCoinsPanel = Panel(e, canvas, "NotEnoughCoinsPanel", false);
    s.settingsPanel = Panel(e, canvas, "SettingsPanel", false);
    s.achivementPanel = Panel(e, canvas, "AchivementPanel", false);
    s.profilePanel = Panel(e, canvas, "ProfilePanel", false);

    // The scene shows both gender marks until a choice is stored.
    s.maleMark = Panel(e, s.profilePanel, "MaleToggleImg", true);
    s.femaleMark = Panel(e, s.profilePanel, "FemaleToggleImg", true);
    s.nameInput = Widget<InputField>(e, s.profilePanel, "NameInput");
    // Claim buttons and ticks start hidden, so one that is visible after start-up was shown by the
    // menu.
    for (std::size_t i = 0; i < 4; ++i) {
        s.claim[i] =
            Panel(e, s.achivementPanel, "AchivementClaimButton" + std::to_string(i), false);
        s.claim[i]->AddComponent<Button>();
        // A scale pulse that starts by itself and swings back and forth for as long as it runs.
        auto* pulse = s.claim[i]->AddComponent<Tween>();
        pulse->property = TweenProperty::Scale;
        pulse->by = Vec3{0.1f, 0.1f, 0};
        pulse->loop = TweenLoop::PingPong;
        pulse->playOnStart = true;
        s.tick[i] = Panel(e, s.achivementPanel, "Tick" + std::to_string(i), false);
    }
    for (int i = 0; i < setup.coinLabels; ++i)
        s.coins.push_back(Widget<Text>(e, s.menuPanel, "CoinsTxt" + std::to_string(i)));

    s.priceTxt = Widget<Text>(e, s.csPanel, "priceTxt");
    s.damageTxt = Widget<Text>(e, s.csPanel, "damageTxt");
    s.accuracyTxt = Widget<Text>(e, s.csPanel, "accuracyTxt");
    s.stabilityTxt = Widget<Text>(e, s.csPanel, "stabilityTxt");
    s.powerTxt = Widget<Text>(e, s.csPanel, "powerTxt");
    // The garage's buttons and images all start visible, so one found hidden was hidden by the
    // menu or a car.
    s.buyBtn = Panel(e, s.csPanel, "BuyBtn", true);
    s.nextBtn = Panel(e, s.csPanel, "NextBtn", true);
    s.lockImg = Panel(e, s.csPanel, "LockImg", true);
    s.costContainer = Panel(e, s.csPanel, "CostContainer", true);
    s.buyRocketBtn = Panel(e, s.csPanel, "BuyRocketBtn", true);

    GameObject* showroom = e.CreateGameObject("Showroom");
    for (std::size_t i = 0; i < setup.cars.size(); ++i) {
        const CarValues& values = setup.cars[i];
        GameObject* car = e.CreateGameObject("Car" + std::to_string(i), showroom);
        // The engine sound starts disabled; a test that finds it enabled knows that opening the
        // garage did it.
        auto* engineSound = car->AddComponent<AudioSource>();
        engineSound->clip = "idle" + std::to_string(i);
        engineSound->SetEnabled(false);
        auto* vm = car->AddComponent<VehicleManager>();
        vm->price = values.price;
        vm->isUnlocked = values.ownedInScene;
        vm->damage = values.damage;
        vm->accuracy = values.accuracy;
        vm->stability = values.stability;
        vm->power = values.power;
        // All cars write to the same five labels, so these show the values of whichever car was
        // drawn last.
        vm->priceTxt = s.priceTxt;
        vm->damageTxt = s.damageTxt;
        vm->accuracyTxt = s.accuracyTxt;
        vm->stabilityTxt = s.stabilityTxt;
        vm->powerTxt = s.powerTxt;
        for (int c = 0; c < 2; ++c)
            vm->Confetti.push_back(Widget<ParticleEffect>(e, car, "Confetti" + std::to_string(c)));
        s.cars.push_back(vm);
    }
    // Cameras match cars by position in the list. The setup can ask for fewer cameras than cars,
    // which leaves the later cars without one.
    for (int i = 0; i < setup.cameras; ++i)
        s.cameras.push_back(Widget<VirtualCamera>(e, showroom, "vCam" + std::to_string(i)));

    s.soundSlider = Widget<Slider>(e, s.settingsPanel, "SoundSlider");
    s.musicSlider = Widget<Slider>(e, s.settingsPanel, "MusicSlider");
    s.whirlPool = Widget<Button>(e, s.msPanel, "WhirlPoolBtn");
    for (int i = 0; i < setup.levels; ++i) {
        auto* level = Widget<Button>(e, s.lsPanel, "Level" + std::to_string(i));
        const char* marks[] = {"Number", "Open", "Closed"};
        // Every mark starts active, open and closed alike, so LevelMarks gives '?' for a button
        // the menu has not drawn yet.
        for (int k = 0; k < setup.levelMarks; ++k) Panel(e, &level->gameObject(), marks[k], true);
        s.levels.push_back(level);
    }
    s.rewardedClose = Panel(e, s.menuPanel, "RewardedCloseButton", true);
    s.kills = Widget<Text>(e, s.msPanel, "Totalkillcount");
    s.completed = Widget<Text>(e, s.msPanel, "TotalCompletecount");
    s.derby = Widget<Text>(e, s.msPanel, "DerbyModeTxt");
    s.whirlPoolProgress = Widget<Text>(e, s.msPanel, "WhirlPoolModeTxt");
    s.killBar = Widget<Image>(e, s.msPanel, "TotalKillImg");
    s.completedBar = Widget<Image>(e, s.msPanel, "TotalCompleteImg");
    s.derbyBar = Widget<Image>(e, s.msPanel, "DerbyModeImg");
    s.whirlPoolBar = Widget<Image>(e, s.msPanel, "WhirlPoolModeImg");

    // The menu sits on an object of its own, outside the canvas, so switching panels on and off
    // does not touch it.
    s.menu = e.CreateGameObject("MenuManager")->AddComponent<MenuManager>();
    MenuManager& m = *s.menu;
    // Moving a slider reaches the menu through these listeners, as in a real scene. They hold a
    // reference to the menu, so they are valid only while it exists.
    s.soundSlider->onValueChanged.AddListener([&m](float v) { m.AudioSetter(v); });
    s.musicSlider->onValueChanged.AddListener([&m](float v) { m.MusicSetter(v); });
    s.whirlPool->onClick.AddListener([&m] { m.ModeSelected(1); });
    // The index is captured by value, giving each button its own zero-based level; a reference to
    // the loop variable would dangle after the loop.
    for (std::size_t i = 0; i < s.levels.size(); ++i)
        s.levels[i]->onClick.AddListener([&m, i] { m.LevelSelected(static_cast<int>(i)); });
    // Returning here leaves the sliders and buttons calling the menu while its own fields keep
    // their defaults, which is the case of a scene author who forgot to assign them.
    if (setup.unwired) return s;

    m.MenuPanel = s.menuPanel;
    m.LoadingPanel = s.loadingPanel;
    m.MSPanel = s.msPanel;
    m.LSPanel = s.lsPanel;
    m.CSPanel = s.csPanel;
    m.ExitPanel = s.exitPanel;
    m.NotEnoughCoinsPanel = s.notEnoughCoinsPanel;
    m.SettingsPanel = s.settingsPanel;
    m.AchivementPanel = s.achivementPanel;
    m.ProfilePanel = s.profilePanel;
    m.MaleToggleImg = s.maleMark;
    m.FemaleToggleImg = s.femaleMark;
    m.NameInput = s.nameInput;
    for (std::size_t i = 0; i < 4; ++i) {
        m.AchivementClaimButton[i] = s.claim[i];
        m.Tick[i] = s.tick[i];
    }
    // The lists keep the order of creation, because the menu addresses cars, cameras and levels by
    // index.
    for (Text* label : s.coins) m.CoinsTxt.push_back(label);
    for (VirtualCamera* camera : s.cameras) m.vCam.push_back(camera);
    for (VehicleManager* car : s.cars) m.Cars.push_back(car);
    m.BuyBtn = s.buyBtn;
    m.NextBtn = s.nextBtn;
    m.LockImg = s.lockImg;
    m.CostContainer = s.costContainer;
    m.SoundSlider = s.soundSlider;
    m.MusicSlider = s.musicSlider;
    // The menu takes the button's object here, while the level list below takes the Button
    // components themselves.
    m.WhirlPoolBtn = &s.whirlPool->gameObject();
    for (Button* level : s.levels) m.Levels.push_back(level);
    m.RewardedCloseButton = s.rewardedClose;
    m.LSAnim = s.lsAnim;
    m.BuyRocketBtn = s.buyRocketBtn;
    m.Totalkillcount = s.kills;
    m.TotalCompletecount = s.completed;
    m.DerbyModeTxt = s.derby;
    m.WhirlPoolModeTxt = s.whirlPoolProgress;
    m.TotalCompleteImg = s.completedBar;
    m.TotalKillImg = s.killBar;
    m.DerbyModeImg = s.derbyBar;
    m.WhirlPoolModeImg = s.whirlPoolBar;
    return s;
}

// Every operation a scene can bind, once each; the exit comes last since it leaves the menu.
inline void PressEverything(MenuManager& m) {
    // Calls follow one another without a frame between them, so the timed steps are still waiting
    // when later calls arrive. A caller has to let time pass afterwards to see what those waits
    // do.
    m.SetVirualCamera();
    m.RefreshCars();
    m.NextCar();
    m.PreviousCar();
    m.RefreshCoinsText();
    m.CheckUnlockedCars();
    m.BuyCar();
    m.BuyRocket();
    m.CheckUnlockedLevels();
    m.ModeUnlocked();
    m.ButtonsUnlockCheck();
    m.CheckingAcheivement();
    m.ClaimButton1();
    m.ClaimButton2();
    m.ClaimButton3();
    m.ClaimButton4();
    m.OpenAchivmentPanel();
    m.CloseAchivmentPanel();
    m.RefreshTotalCount();
    m.OpenProfilePanel();
    m.CloseProfilePanel();
    m.ToggleMale();
    m.ToggleFemale();
    m.OpenSettings();
    m.SettingsSetter();
    m.MusicSetter(0.5f);
    m.AudioSetter(0.5f);
    m.CloseSettigns();
    m.MoreGames();
    m.RateUs();
    m.PrivacyPolicy();
    m.SetAnimatorFalse();
    m.OpenExit();
    m.CloseExit();
    m.PlayBtn();
    m.ModeSelected(1);
    // Level 4 exists in the normal scene but lies past the end when a test builds only three level
    // buttons.
    m.LevelSelected(4);
    // The back steps come while the forward steps above are still in their waits, so both
    // directions overlap.
    m.Back_LS();
    m.Back_MS();
    m.Back_Menu();
    m.CarSelected();
    m.AcceptExit();
}

// Base of the menu tests: a fresh world whose store shows each Save to the test, the scenes
// the menu can load, and the menu built and started on demand.
class MenuTest : public ::testing::Test {
protected:
    // Gives each test a world and a store but no menu: m.menu is null until Open or BuildMenu has
    // run.
    MenuTest() { Fresh(); }

    // Starts again from a fresh installation: for tables whose every case needs one.
    void Fresh() {
        // The old scene pointers are dropped first, then the world, then the spy its engine was
        // using. Building goes the other way round, as the spy needs the new world's store.
        m = {};
        world_.reset();
        spy_.reset();
        world_.emplace();
        w = &*world_;
        spy_.emplace(w->store);
        // Set before any menu is built, so the menu's reads and saves pass through the spy from
        // its first frame on.
        w->engine.SetStore(&*spy_);
        // All three scenes build the same lone object; a test tells them apart by the engine's
        // active scene number.
        for (SceneId scene : {SceneId::Derby, SceneId::WhirlPool, SceneId::Quit})
            w->engine.RegisterScene(static_cast<int>(scene), "Elsewhere",
                                    [](Engine& e) { e.CreateGameObject("Elsewhere"); });
    }

    // Builds the menu on the store as the test left it and runs its start-up frame.
    void Open(const MenuSetup& setup = {}) {
        // The events are cleared after the start-up frame, so the menu song started there does not
        // turn up in the first call of Sounds. A test about the start-up itself calls BuildMenu
        // and Frames directly.
        m = BuildMenu(w->engine, setup);
        w->Frames(1);
        w->engine.events().Clear();
    }

    MenuManager& menu() const { return *m.menu; }
    SaveSpyStore& spy() { return *spy_; }

    // Clips the players started since the last look.
    std::vector<std::string> Sounds() {
        std::vector<std::string> clips;
        for (const auto& event : w->engine.events().Drain())
            if (event.value("event", "") == "sound") clips.push_back(event.value("clip", ""));
        return clips;
    }
    // Goes through Sounds and so empties the log as well: each call counts the clicks since the
    // last one, and other clips started meanwhile are lost.
    int Clicks() {
        int n = 0;
        for (const std::string& clip : Sounds()) n += clip == kMenuClick ? 1 : 0;
        return n;
    }

    // Points into world_ and changes with every Fresh, so a copy kept from before such a call is
    // stale.
    TestWorld* w = nullptr;
    MenuScene m;

private:
    // The world goes first: its engine may still reach the store while tearing down.
    std::optional<SaveSpyStore> spy_;
    // Members are destroyed in reverse order of declaration, so this one has to stay below spy_.
    std::optional<TestWorld> world_;
};

}  // namespace ry::test
