#pragma once
// The sounds the scene's looks make for the ear alone: each car's engine note and tyre
// squeal, kept as a voice its owner updates every frame, and one-shots (an impact, an
// explosion) at a volume of the owner's choosing. Unlike an AudioSource, nothing here shows in
// the event log or is read by the game: what a battle does cannot depend on it. The mixer
// backend synthesizes the voices and plays the one-shots; a run without one drops them.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ry {

class Engine;

// One car as the ear hears it.
struct EngineVoice {
    float idleHz = 40;  // the note at idle: a small engine sits higher than a big one
    float rpm = 0;      // 0 idle .. 1 flat out
    float load = 0;     // 0 coasting .. 1 full throttle: a harder, brighter note
    float gain = 0;     // 0..1, distance and the player's volume in it
    float skid = 0;     // 0..1: the tyres' squeal
};

class SoundBus {
public:
    static SoundBus& Of(Engine& engine);

    void SetVoice(const void* owner, const EngineVoice& voice);
    void DropVoice(const void* owner);
    // Volume 0..1 (clamped).
    void Play(std::string clip, float volume);

    const std::map<const void*, EngineVoice>& voices() const { return voices_; }
    // The one-shots asked for since the last call, oldest first.
    std::vector<std::pair<std::string, float>> TakeShots();

private:
    std::map<const void*, EngineVoice> voices_;
    std::vector<std::pair<std::string, float>> shots_;
};

}  // namespace ry
