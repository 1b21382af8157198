#include <algorithm>
#include <cstddef>

#include "frontend/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr int kLastLevel = kLevelsPerMode - 1;
// Children of a level button: this one shows an open level, the next one a closed level, the
// one after a level won.
constexpr std::size_t kOpenMark = 1;
constexpr std::size_t kClosedMark = 2;
constexpr std::size_t kWonMark = 3;
// Seconds of game time the closed mode's hint stays up.
constexpr float kHintSeconds = 3.5f;

void SetChildActive(const GameObject& parent, std::size_t child, bool active) {
    if (child < parent.children().size()) parent.children()[child]->SetActive(active);
}

// Won only below the highest open level: that one and level 1 on a fresh install have not
// been won yet.
void DrawLevel(const Ref<Button>& level, bool open, bool won) {
    if (!level) return;
    level->interactable = open;
    SetChildActive(level->gameObject(), kOpenMark, open);
    SetChildActive(level->gameObject(), kClosedMark, !open);
    SetChildActive(level->gameObject(), kWonMark, won);
}

}  // namespace

void MenuManager::SetWhirlPoolInteractable(bool interactable) {
    SetActive(WhirlPoolLock, !interactable);
    if (interactable) SetActive(ModeLockedHint, false);
    if (!WhirlPoolBtn) return;
    if (auto* button = WhirlPoolBtn->GetComponent<Button>()) button->interactable = interactable;
}

void MenuManager::ShowModeLockedHint() {
    Click();
    SetActive(ModeLockedHint, true);
    StartCoroutine(HideModeLockedHint(++hintsShown_));
}

Routine MenuManager::HideModeLockedHint(int shown) {
    co_await WaitForSeconds{kHintSeconds};
    // A later press keeps the hint up for its own while.
    if (shown == hintsShown_) SetActive(ModeLockedHint, false);
}

void MenuManager::ModeSelected(int index) {
    Prefs().SetInt(keys::CurrentMode, index);
    Click();
    StartCoroutine(Go_LS());
}

void MenuManager::LevelSelected(int index) {
    Click();
    Prefs().SetInt(keys::CurrentLevel, index);
    StartCoroutine(Go_CS());
}

void MenuManager::CheckUnlockedLevels() {
    PreferenceStore& prefs = Prefs();
    const bool derby = prefs.GetInt(keys::CurrentMode, 0) == static_cast<int>(GameMode::Derby);
    // The battle never stores more than the last level; an edited store is read as that.
    const int unlocked =
        std::clamp(prefs.GetInt(derby ? keys::LevelUnlocked : keys::LevelUnlockedWhirlPool, 0), -1,
                   kLastLevel);
    const int shown = std::min(static_cast<int>(Levels.size()), kLevelsPerMode);
    for (int i = 0; i < shown; ++i)
        DrawLevel(Levels[static_cast<std::size_t>(i)], i <= unlocked, i < unlocked);
    CheckingAcheivement();
}

// Together with ButtonsUnlockCheck this covers 1 and 0; any other stored value leaves the button
// as it was.
void MenuManager::ModeUnlocked() {
    if (Prefs().GetInt(keys::ModeUnlocked, 0) == 1) SetWhirlPoolInteractable(true);
}

void MenuManager::ButtonsUnlockCheck() {
    if (Prefs().GetInt(keys::ModeUnlocked, 0) == 0) SetWhirlPoolInteractable(false);
}

}  // namespace ry
