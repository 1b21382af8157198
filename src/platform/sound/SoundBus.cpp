#include "platform/sound/SoundBus.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace ry {

SoundBus& SoundBus::Of(Engine& engine) {
    return engine.State<SoundBus>();
}

void SoundBus::SetVoice(const void* owner, const EngineVoice& voice) {
    voices_[owner] = voice;
}

void SoundBus::DropVoice(const void* owner) {
    voices_.erase(owner);
}

void SoundBus::Play(std::string clip, float volume) {
    // A burst of hits in one frame (a pile-up) is heard as the loudest few.
    constexpr std::size_t kMaxShots = 16;
    if (shots_.size() >= kMaxShots) return;
    shots_.emplace_back(std::move(clip), std::clamp(volume, 0.0f, 1.0f));
}

std::vector<std::pair<std::string, float>> SoundBus::TakeShots() {
    std::vector<std::pair<std::string, float>> out;
    out.swap(shots_);
    return out;
}

}  // namespace ry
