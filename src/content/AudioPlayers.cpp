/*
 * Creates the music and sound players from the audio content file, each on an object of its own
 * with an AudioSource beside it. Clip lengths are registered first, then each player is made only
 * if it is not yet registered, so repeated calls add no second one.
 */
#include "content/AudioPlayers.h"

#include <string>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/sound/AudioClips.h"
#include "platform/sound/AudioSource.h"

namespace ry {
namespace {

std::string Clip(const ContentNode& node) {
    std::string id = node.String();
    if (id.empty()) node.Fail("a clip id must not be empty");
    return id;
}

}  // namespace

void EnsureAudioPlayers(Engine& engine, ContentLibrary& content) {
    // Only when both players exist is there nothing to do; with one missing, the file is read and
    // the lengths are set again.
    if (MusicManager::registered() && SoundManager::registered()) return;
    const ContentNode file = content.Get(kAudioFile);

    const ContentNode lengths = file["lengths"];
    // Lengths are in a shared table keyed by clip id, not held by a player, and each is read with
    // bounds of 0.01 and 3600.
    for (const std::string& id : lengths.Keys())
        AudioClips::SetLength(id, lengths[id].Float(0.01f, 3600));

    if (!MusicManager::registered()) {
        const ContentNode music = file["music"];
        GameObject* o = engine.CreateGameObject("MusicManager");
        auto* source = o->AddComponent<AudioSource>();
        source->loop = music["loop"].Bool();
        auto* player = o->AddComponent<MusicManager>();
        const ContentNode songs = music["songs"];
        // An empty list is refused here, so the player never starts out without a song. Songs keep
        // the order of the file.
        if (songs.Size() == 0) songs.Fail("the music player needs at least one song");
        for (const ContentNode song : songs) player->songs.push_back(Clip(song));
    }

    if (!SoundManager::registered()) {
        const ContentNode sounds = file["sounds"];
        GameObject* o = engine.CreateGameObject("SoundManager");
        o->AddComponent<AudioSource>();
        auto* player = o->AddComponent<SoundManager>();
        player->ButtonSound = Clip(sounds["ButtonSound"]);
        player->LevelCompleteSound = Clip(sounds["LevelCompleteSound"]);
        player->LevelFailedSound = Clip(sounds["LevelFailedSound"]);
        player->PowerUp = Clip(sounds["PowerUp"]);
        player->Sheildin = Clip(sounds["Sheildin"]);
        player->Healthin = Clip(sounds["Healthin"]);
        player->Rocketin = Clip(sounds["Rocketin"]);
        player->Boomballast = Clip(sounds["Boomballast"]);
        player->ENG = Clip(sounds["ENG"]);
        player->EngineIdle = Clip(sounds["EngineIdle"]);
        player->CrateSound = Clip(sounds["CrateSound"]);
    }
}

}  // namespace ry
