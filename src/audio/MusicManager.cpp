/*
 * Controls one AudioSource that Awake looks up; without it the playback calls do nothing. The
 * first instance to wake registers itself, and the stored volume is read again in each LateUpdate,
 * so a changed preference needs no call here.
 */
#include "audio/MusicManager.h"

#include "platform/engine/Engine.h"
#include "platform/sound/AudioSource.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

void MusicManager::Awake() {
    // The first player keeps playing across scenes; a later copy belongs to its own scene.
    if (!instance) {
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
    audioMgr = gameObject().GetComponent<AudioSource>();
}

void MusicManager::OnDestroy() {
    // A later copy leaves the registered player in place.
    if (instance == this) instance = nullptr;
}

void MusicManager::LateUpdate() {
    if (audioMgr) audioMgr->volume = Prefs().GetFloat(keys::MusicVolume, keys::kDefaultVolume);
}

void MusicManager::resumeMusic() {
    if (audioMgr) audioMgr->SetEnabled(true);
}

void MusicManager::MenuSound() {
    if (!audioMgr || songs.empty()) return;
    audioMgr->clip = songs[0];
    audioMgr->Play();
}

void MusicManager::pauseMusic() {
    if (audioMgr) audioMgr->SetEnabled(false);
}

}  // namespace ry
