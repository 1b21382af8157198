#pragma once
// The ad manager pays a rewarded ad's coins itself; whatever shows the reward (the battle's
// results panel) listens for it, so the ad manager knows nothing of the battle. A listener
// hears while its component is enabled.
namespace ry {

class Component;

class CoinsRewardListener {
public:
    virtual void OnCoinsRewarded(int coins) = 0;

    // What the ad manager calls once it has paid: the first listener still enabled hears it.
    static void Notify(int coins);

protected:
    ~CoinsRewardListener() = default;
    // From the listening component's OnEnable and OnDisable.
    void StartListening(Component& self);
    void StopListening(Component& self);
};

}  // namespace ry
