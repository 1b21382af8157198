#pragma once
// The long-lived music player: one audio source, the stored music volume after every frame.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class AudioSource;

class MusicManager : public Component {
public:
    std::vector<std::string> songs;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void resumeMusic();
    void MenuSound();
    void pauseMusic();

    static MusicManager* registered() { return instance; }

private:
    static inline MusicManager* instance = nullptr;
    Ref<AudioSource> audioMgr;
};

}  // namespace ry
