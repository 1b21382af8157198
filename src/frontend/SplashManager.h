#pragma once
// Scene 0: the consent panel; accepting it is the only way on, to the loading scene.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

class SplashManager : public Component {
public:
    Ref<GameObject> GDPRPanel;

    void AcceptGDPR();
};

}  // namespace ry
