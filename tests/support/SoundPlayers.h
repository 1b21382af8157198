#pragma once
// The sound and music players of a test scene, each on an object named as the game looks it up,
// with the source it plays through.
#include <string>
#include <utility>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/sound/AudioSource.h"

namespace ry::test {

inline SoundManager* AddSoundPlayer(Engine& e) {
    GameObject* o = e.CreateGameObject("SoundManager");
    o->AddComponent<AudioSource>();
    return o->AddComponent<SoundManager>();
}

inline MusicManager* AddMusicPlayer(Engine& e, std::vector<std::string> songs) {
    GameObject* o = e.CreateGameObject("MusicManager");
    o->AddComponent<AudioSource>();
    auto* music = o->AddComponent<MusicManager>();
    music->songs = std::move(songs);
    return music;
}

}  // namespace ry::test
