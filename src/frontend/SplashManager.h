#pragma once
// Scene 0: the consent panel, at every launch. Either answer leads on to the loading scene and
// the game plays the same: ACCEPT lets the ad networks personalise ads, NO, THANKS asks them
// for ads that use no personal data. The answer starts the ad networks and is kept, so the
// next launch's panel opens with it chosen and the settings can change it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

class SplashManager : public Component {
public:
    Ref<GameObject> GDPRPanel;
    // The marks on the two answers: the last one given shows when the panel opens.
    Ref<GameObject> AcceptedMark;
    Ref<GameObject> DeclinedMark;

    void Start() override;
    void AcceptGDPR();
    void DeclineGDPR();

private:
    void Answer(bool granted);
};

}  // namespace ry
