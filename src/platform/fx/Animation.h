#pragma once
// A single clip played on an object, counted in scaled time (it freezes with the game).
#include <string>

#include "platform/engine/Component.h"

namespace ry {

class Animation : public Component {
public:
    std::string clip;
    float length = 1.0f;  // seconds
    bool loop = false;
    // Plays from the start each time the component is enabled (and its object active).
    bool playAutomatically = false;

    void Play();  // from the start
    void Stop();  // back to the start
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }  // seconds into the clip

    void OnEnable() override;
    void Update() override;

private:
    bool playing_ = false;
    double time_ = 0;
};

}  // namespace ry
