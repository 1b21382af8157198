#pragma once
// The long-lived ad manager over the three ad networks. Only the operations other parts of
// the game call are declared so far; the networks and formats come with the ad work, and
// until then no scene holds an instance, so every caller skips it.
#include <string>

#include "platform/engine/Component.h"

namespace ry {

class AdsInappManager : public Component {
public:
    static inline AdsInappManager* instance = nullptr;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void MoreGames();
    void RateUs();
    void PrivacyPolicy();
    void FetchAndCheckRewardedAd(std::string rewardId);
};

}  // namespace ry
