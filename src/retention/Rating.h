#pragma once
// The rate-us prompt: five stars to tap, then a button to this game's store page, and a close
// button from the moment it opens. The number of stars only changes what is drawn; it is
// neither stored nor sent.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class Animation;
class GameObject;

class Rating : public Component {
public:
    Ref<GameObject> rateUs;
    // Five stars, each with an Image; stars 2 to 4 each have a first child that is hidden
    // whenever the stars are cleared.
    std::vector<Ref<GameObject>> Stars;
    std::string filled;
    std::string Empty;
    // Runs while the prompt invites a rating, stops once a star is tapped.
    Ref<Animation> StarAnimator;
    // Carries the Tween played on each tap.
    Ref<GameObject> rateUsButton;
    Ref<GameObject> CloseButton;

    void OpenRateus();
    void StarSelected(int i);
    void RateUs();
    void CloseRateUs();

private:
    void ShowStar(int index, const std::string& sprite);
    void SetStarAnimation(bool on);
};

}  // namespace ry
