#include "retention/Rating.h"

#include <cstddef>

#include "ads/AdsInappManager.h"
#include "audio/SoundManager.h"
#include "crosspromo/CrossPromo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Animation.h"
#include "platform/fx/Tween.h"
#include "platform/ui/Image.h"

namespace ry {
namespace {

constexpr int kStarCount = 5;
// Stars from this one on have a first child of their own.
constexpr int kFirstStarWithChild = 2;

void Click() {
    if (auto* sound = FindObjectOfType<SoundManager>()) sound->ButtonSoundClip();
}

}  // namespace

// An index outside Stars, an empty slot or a star without an Image is skipped, so callers can loop
// to kStarCount whatever the scene holds.
void Rating::ShowStar(int index, const std::string& sprite) {
    if (index < 0 || static_cast<std::size_t>(index) >= Stars.size()) return;
    if (GameObject* star = Stars[static_cast<std::size_t>(index)].get())
        if (auto* image = star->GetComponent<Image>()) image->sprite = sprite;
}

void Rating::SetStarAnimation(bool on) {
    if (StarAnimator) StarAnimator->SetEnabled(on);
}

// A prompt the player cannot leave is a trap: its close button shows from the start, and no
// star is chosen for the player.
void Rating::OpenRateus() {
    Click();
    SetActive(rateUsButton, false);
    SetActive(CloseButton, true);
    for (int s = 0; s < kStarCount; ++s) ShowStar(s, Empty);
    SetStarAnimation(true);
    SetActive(rateUs, true);
    // The prompt is drawn over the promotion icon, which stays away until it closes.
    CrossPromo::HideCrossPromotionIcon();
}

void Rating::StarSelected(int i) {
    if (rateUsButton)
        if (auto* tween = rateUsButton->GetComponent<Tween>()) tween->Play();
    SetStarAnimation(false);
    // All stars are cleared first so that a lower second tap shrinks the row: index 3 and then 1
    // leaves only stars 0 and 1 filled.
    for (int s = 0; s < kStarCount; ++s) {
        ShowStar(s, Empty);
        if (s >= kFirstStarWithChild && static_cast<std::size_t>(s) < Stars.size())
            if (GameObject* star = Stars[static_cast<std::size_t>(s)].get())
                if (!star->children().empty()) star->children().front()->SetActive(false);
    }
    // The index is zero-based and inclusive; a negative one fills no star and leaves the buttons
    // as they were.
    for (int s = 0; s <= i && s < kStarCount; ++s) {
        ShowStar(s, filled);
        SetActive(rateUsButton, true);
        SetActive(CloseButton, true);
    }
}

void Rating::RateUs() {
    Click();
    if (AdsInappManager::instance) AdsInappManager::instance->RateUs();
}

void Rating::CloseRateUs() {
    Click();
    SetActive(rateUs, false);
    CrossPromo::ShowCrossPromotionIcon();
    SetStarAnimation(true);
}

}  // namespace ry
