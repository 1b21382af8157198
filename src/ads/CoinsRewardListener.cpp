#include "ads/CoinsRewardListener.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace ry {
namespace {

struct Listeners {
    std::vector<std::pair<Ref<Component>, CoinsRewardListener*>> all;  // in the order they joined
};

}  // namespace

void CoinsRewardListener::StartListening(Component& self) {
    auto& all = Engine::Current().State<Listeners>().all;
    std::erase_if(all, [](auto& e) { return !e.first; });
    all.emplace_back(&self, this);
}

void CoinsRewardListener::StopListening(Component& self) {
    std::erase_if(Engine::Current().State<Listeners>().all,
                  [&self](auto& e) { return !e.first || e.first.get() == &self; });
}

void CoinsRewardListener::Notify(int coins) {
    // A copy: the listener may leave (or its scene unload) as it hears.
    const auto all = Engine::Current().State<Listeners>().all;
    for (const auto& [component, listener] : all)
        if (component && component->isActiveAndEnabled()) {
            listener->OnCoinsRewarded(coins);
            return;
        }
}

}  // namespace ry
