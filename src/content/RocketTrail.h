#pragma once
// A rocket's trail, on a child of the rocket: flame at its tail and a ribbon of smoke left
// hanging in the air behind it, and the blast's roar when it goes off. For the eye and the
// ear alone: the rocket flies and hits the same without it.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class RocketTrail : public Component {
public:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Vec3 last_{};
    bool started_ = false;
    float loud_ = 0;
    std::uint32_t seed_ = 7;
};

}  // namespace ry
