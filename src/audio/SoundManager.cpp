#include "audio/SoundManager.h"

#include "platform/engine/Engine.h"
#include "platform/sound/AudioSource.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

void SoundManager::Awake() {
    // The first player keeps playing across scenes; a later copy belongs to its own scene.
    if (!instance) {
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
    audioMgr = gameObject().GetComponent<AudioSource>();
}

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::LateUpdate() {
    if (audioMgr) audioMgr->volume = Prefs().GetFloat(keys::AudioVolume, keys::kDefaultVolume);
}

// Every effect shares the one source, so a new effect cuts off the one before it.
void SoundManager::PlayClip(const std::string& clip) {
    if (!audioMgr) return;
    audioMgr->clip = clip;
    audioMgr->Play();
}

void SoundManager::ButtonSoundClip() {
    PlayClip(ButtonSound);
}
void SoundManager::ENGsOUND() {
    PlayClip(ENG);
}
void SoundManager::EngineIdleSound() {
    // Nothing turns looping back on afterwards; the effect source stays one-shot for good.
    if (audioMgr) audioMgr->loop = false;
    PlayClip(EngineIdle);
}
void SoundManager::LevelCompleted() {
    PlayClip(LevelCompleteSound);
}
void SoundManager::LevelFailed() {
    PlayClip(LevelFailedSound);
}
void SoundManager::PowerUpClip() {
    PlayClip(PowerUp);
}
void SoundManager::SheildUpClip() {
    PlayClip(Sheildin);
}
void SoundManager::HealthUpClip() {
    PlayClip(Healthin);
}
void SoundManager::BoomballastUpClip() {
    PlayClip(Boomballast);
}
void SoundManager::RocketUpClip() {
    PlayClip(Rocketin);
}

// The crate's jingle is layered over whatever plays, without taking over the source.
void SoundManager::SoundCrate() {
    if (audioMgr) audioMgr->PlayOneShot(CrateSound);
}

}  // namespace ry
