#pragma once
// One shot of a camera rig; the rig shows the live camera: the enabled one on an active
// object with the highest priority. Among equal priorities the one enabled last wins (a shot
// switched on later takes over, as a director would expect).
#include <cstdint>

#include "platform/engine/Component.h"

namespace ry {

class Engine;

class VirtualCamera : public Component {
public:
    int priority = 10;

    static VirtualCamera* Live(Engine& engine);

    void OnEnable() override;

private:
    static inline std::uint64_t enableCounter_ = 0;
    std::uint64_t enabledAt_ = 0;
};

}  // namespace ry
