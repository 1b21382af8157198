#include "frontend/SplashManager.h"

#include "ads/AdsInappManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

void SplashManager::Start() {
    if (AdsInappManager::instance) AdsInappManager::instance->AskConsent();
    const int last = Prefs().GetInt(keys::AdsConsent, keys::kConsentNotAnswered);
    SetActive(AcceptedMark, last == keys::kConsentGiven);
    SetActive(DeclinedMark, last == keys::kConsentRefused);
}

void SplashManager::AcceptGDPR() {
    Answer(true);
}

void SplashManager::DeclineGDPR() {
    Answer(false);
}

// The panel greets every launch whatever was answered before: this launch's answer is the
// one the networks get.
void SplashManager::Answer(bool granted) {
    Prefs().SetInt(keys::AdsConsent, granted ? keys::kConsentGiven : keys::kConsentRefused);
    if (AdsInappManager::instance) AdsInappManager::instance->SetConsent(granted);
    SetActive(GDPRPanel, false);
    LoadScene(static_cast<int>(SceneId::Loading));
}

}  // namespace ry
