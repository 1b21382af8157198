#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

// Shows the model of the chosen car.
class PlayerOnEnable : public Component {
public:
    std::vector<Ref<GameObject>> Cars;
    int CarNo = 0;

    void Start() override;
};

}  // namespace ry
