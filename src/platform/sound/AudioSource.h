#pragma once
// A sound emitter on an object. Nothing is heard yet: the source keeps the list of what is
// sounding for the mixer backend, and every play shows in the event log as
// {"event":"sound","source":PATH,"clip":CLIP,"mode":"play"|"oneshot"}.
//
// Play restarts the source's own clip, cutting the clip it played before; PlayOneShot layers a
// clip on top and leaves the rest sounding. Both do nothing on a disabled source or an
// inactive object (no event either), nor with an empty clip id. Disabling the source or its
// object, and Stop, silence everything it sounds.
//
// Sounds run on the real clock (unscaled time): a paused game does not stretch a click.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace ry {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;         // the clip started by Play repeats; one-shots never do
    bool playOnAwake = false;  // Play each time the source is enabled
    bool mute = false;

    struct Voice {
        std::string clip;
        double startTime = 0;  // Time::unscaledTime() at the start
        bool oneShot = false;
        bool loop = false;  // the source's loop flag now, for the clip of Play
        float volumeScale = 1.0f;
        // volume * volumeScale * AudioListener::volume() (0 when muted), as of the query.
        float effectiveVolume = 1.0f;
    };

    void Play();
    void PlayOneShot(std::string oneShotClip, float volumeScale = 1.0f);
    void Stop();
    // The clip started by Play is sounding (one-shots do not count, as in the usual engines).
    bool isPlaying() const;
    // Everything sounding now: the clip of Play first, then one-shots in start order.
    std::vector<Voice> voices() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Ended(const Voice& v) const;
    void Prune();
    void Emit(const std::string& what, const char* mode);

    std::vector<Voice> voices_;
};

}  // namespace ry
