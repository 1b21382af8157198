#pragma once
// The two long-lived audio players (MusicManager, SoundManager) with their clips from
// assets/content/audio.json. A scene that may be the first one a run enters calls this while it
// is built; once a player is registered it lives on across scene loads, and no second copy is
// made, so every later scene finds the same two.
namespace ry {

class ContentLibrary;
class Engine;

inline constexpr const char* kAudioFile = "audio";

// Creates the root objects "MusicManager" and "SoundManager" unless a player of that kind is
// registered already. Throws ContentError for a bad audio.json.
void EnsureAudioPlayers(Engine& engine, ContentLibrary& content);

}  // namespace ry
