#pragma once
// A burst of particles (explosions, pick-up sparkles, confetti). It only keeps time here;
// the renderer draws it, in the look the scene author names. Time is scaled: a paused game
// freezes its effects.
#include <string>

#include "platform/engine/Component.h"

namespace ry {

class ParticleEffect : public Component {
public:
    float duration = 2.0f;  // seconds it shows after Play
    bool loop = false;      // shows until Stop
    bool playOnAwake = false;
    bool destroyWhenDone = false;  // a one-off burst removes its object once it has shown
    // Asset catalogue id of how it is drawn (colour, count, spread, rise, size); an effect
    // without one is not drawn.
    std::string look;

    // Starts again from the beginning. Does nothing on an inactive object, as in the usual
    // engines (a hidden effect is not played).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    double elapsed() const { return elapsed_; }

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    double elapsed_ = 0;
    int playCount_ = 0;
};

}  // namespace ry
