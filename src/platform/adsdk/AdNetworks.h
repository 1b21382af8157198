#pragma once
// The three ad network SDKs as one service on a long-lived scene object: the SDK side
// delivers its callbacks from the main loop, as a real SDK's main-thread dispatcher does.
#include "platform/adsdk/AdMob.h"
#include "platform/adsdk/AudienceNetwork.h"
#include "platform/adsdk/EbrinAds.h"
#include "platform/engine/Component.h"

namespace ry {

class AdNetworks : public Component {
public:
    virtual admob::AdMob& admob() = 0;
    virtual audience::AudienceNetwork& audienceNetwork() = 0;
    virtual ebrin::EbrinAds& ebrinAds() = 0;
};

}  // namespace ry
