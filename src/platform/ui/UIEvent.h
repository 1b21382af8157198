#pragma once
// The listener list behind a widget's event (a button's click, a slider's value change).
// Listeners run in the order they were added. Invoke runs over a copy, so a listener may add
// or remove listeners, or destroy the widget, without disturbing the call in progress.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace ry {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Arguments are taken by value: a listener that changes the widget does not change what
    // the later listeners of the same call see. A listener that throws stops the rest of this call;
    // the exception goes on to the caller (in a frame, the engine's guard reports it and the frame
    // goes on).
    void Invoke(Args... args) const {
        std::vector<Listener> snapshot = listeners_;
        for (auto& fn : snapshot) fn(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace ry
