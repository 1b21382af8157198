/*
 * Plays effects through one AudioSource that Awake looks up on the same object, so play calls stay
 * silent until Awake has run. Except for SoundCrate, the effect methods hand their clip string to
 * PlayClip, which replaces the source's clip.
 */
#pragma once
// The long-lived sound-effect player: one audio source, the stored effect volume after
// every frame.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class AudioSource;

class SoundManager : public Component {
public:
    std::string ButtonSound;
    std::string LevelCompleteSound;
    std::string LevelFailedSound;
    std::string PowerUp;
    std::string Sheildin;
    std::string Healthin;
    std::string Rocketin;
    std::string Boomballast;
    std::string ENG;
    std::string EngineIdle;
    std::string CrateSound;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ButtonSoundClip();
    void ENGsOUND();
    void EngineIdleSound();
    void LevelCompleted();
    void LevelFailed();
    void PowerUpClip();
    void SheildUpClip();
    void HealthUpClip();
    void BoomballastUpClip();
    void RocketUpClip();
    void SoundCrate();

    static SoundManager* registered() { return instance; }

private:
    void PlayClip(const std::string& clip);

    // Set by the first Awake and cleared when that same instance is destroyed, so registered() can
    // return null.
    static inline SoundManager* instance = nullptr;
    Ref<AudioSource> audioMgr;
};

}  // namespace ry
