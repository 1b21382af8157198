#pragma once
// A component: the unit of game behaviour, attached to a GameObject. Game components derive
// from it and override the engine's calls they need.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace ry {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // A disabled component keeps its state but gets no Start, Update, LateUpdate,
    // FixedUpdate or OnGUI. Routines and invocations are unaffected, as in the usual engines.
    bool enabled() const { return enabledSelf_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // --- called by the engine --------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // --- routines --------------------------------------------------------------------------
    // Runs the routine at once up to its first wait. Refused (and reported) when the object
    // is inactive, since it would be ended straight away.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // --- delayed invocation by name, in game time ------------------------------------------
    void Invoke(std::string_view method, float delay);
    // Rate 0 runs once; a negative rate is refused (false).
    bool InvokeRepeating(std::string_view method, float first, float rate);
    // A name that is not in the table throws std::logic_error here too; IsInvoking("") asks
    // about any name.
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // The operation behind a name; an unknown name is a programming error (std::logic_error).
    const std::function<void()>& Invokable(std::string_view method) const;

protected:
    // Fills the table of operations that may be invoked by name; call from the constructor.
    void RegisterInvokable(std::string method, std::function<void()> fn);
    template <class C>
    void RegisterInvokable(std::string method, void (C::*fn)()) {
        C* self = static_cast<C*>(this);
        RegisterInvokable(std::move(method), [self, fn] { (self->*fn)(); });
    }

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    const void* typeKey_ = nullptr;  // of its most derived type, set as it is added
    bool enabledSelf_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    std::unordered_map<std::string, std::function<void()>> invokables_;
};

}  // namespace ry
