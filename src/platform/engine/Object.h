#pragma once
// Base of everything the engine owns (objects and components) and the weak reference that
// game code keeps to them. A Ref turns null once its target is removed, so a component that
// outlives a scene object it pointed at sees null instead of freed memory.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace ry {

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the engine has removed the object (it may still be in memory a moment).
    bool alive() const { return life_ != nullptr; }

private:
    template <class T>
    friend class Ref;
    friend class Engine;
    void Kill() { life_.reset(); }

    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life_;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return life_.expired() ? nullptr : p_; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) throw MissingReferenceError("a reference to a missing or removed object was used");
        return p;
    }

    T* p_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace ry
