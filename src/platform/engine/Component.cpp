/*
 * Forwards a component's calls to its GameObject or, through it, to the engine, which holds the
 * running routines and timed invocations. What stays here is the enabled flag and the table from
 * names to functions, which the engine consults both when an invocation is scheduled and when it
 * falls due. Apart from SetEnabled and isActiveAndEnabled, the forwarding methods need an attached
 * component.
 */
#include "platform/engine/Component.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool value) {
    if (enabledSelf_ == value) return;
    // Before attachment only the flag changes; the engine reads it when the component is attached.
    enabledSelf_ = value;
    if (gameObject_) gameObject_->engine().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabledSelf_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::StartCoroutine(Routine routine) {
    gameObject_->engine().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    gameObject_->engine().StopRoutines(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    // The negative rate marks a single run, since the engine repeats only for rates above zero.
    gameObject_->engine().ScheduleInvoke(*this, method, delay, -1.0);
}

bool Component::InvokeRepeating(std::string_view method, float first, float rate) {
    Invokable(method);  // a misspelt name is a programming error even with a bad rate
    if (rate < 0) {
        gameObject_->engine().ReportError(
            this, "InvokeRepeating(" + std::string(method) + ") refused: negative rate");
        return false;
    }
    gameObject_->engine().ScheduleInvoke(*this, method, first, rate);
    return true;
}

// Unlike the usual engines these check the name too: a misspelt cancel would otherwise leave
// the invocation running without a word.
void Component::CancelInvoke(std::string_view method) {
    Invokable(method);
    gameObject_->engine().CancelInvokes(*this, method);
}

void Component::CancelInvoke() {
    // An empty name matches whatever this component has scheduled.
    gameObject_->engine().CancelInvokes(*this, {});
}

bool Component::IsInvoking(std::string_view method) const {
    if (!method.empty()) Invokable(method);
    return gameObject_->engine().HasInvoke(*this, method);
}

void Component::RegisterInvokable(std::string method, std::function<void()> fn) {
    // Registering a name again replaces its earlier function, also for invocations already
    // scheduled, because they store the name.
    invokables_[std::move(method)] = std::move(fn);
}

const std::function<void()>& Component::Invokable(std::string_view method) const {
    auto it = invokables_.find(std::string(method));
    if (it == invokables_.end())
        throw std::logic_error("no operation named '" + std::string(method) +
                               "' can be invoked on this component");
    return it->second;
}

}  // namespace ry
