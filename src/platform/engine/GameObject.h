#pragma once
// A scene object: name, tag, active flag, parent and ordered children, a transform and the
// components it owns. Created and removed only through the Engine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace ry {

class Engine;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // The layer the physics filters by (damage layers, trigger group).
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // True from Destroy until the end of the frame removes it.
    bool destroyRequested() const { return destroyRequested_; }
    int sceneIndex() const { return scene_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    GameObject& root();
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* Child(std::string_view childName) const;
    // Moves under a new parent (nullptr: a root). Keeps the world position, rotation and scale
    // unless told otherwise, then the local values stay as they are.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject& ancestor) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        c->typeKey_ = &TypeKey<T>::key;
        Attach(std::move(owned));
        return c;
    }

    // The component as a T, or null: what dynamic_cast says, asked once per pair of types and
    // then remembered (the answer depends on the two types alone), since every scene walk asks
    // it of every component it passes.
    template <class T>
    static T* As(Component* c) {
        if constexpr (!std::is_base_of_v<Component, T>) {
            return dynamic_cast<T*>(c);
        } else {
            struct Answer {
                const void* key = nullptr;
                bool is = false;
            };
            static Answer answers[64];
            const void* key = c->typeKey_;
            if (!key) return dynamic_cast<T*>(c);
            // Keys are one byte apart: a multiplicative hash spreads them over the table.
            const auto slot =
                (std::uint64_t{reinterpret_cast<std::uintptr_t>(key)} * 0x9E3779B97F4A7C15ull) >>
                58;
            Answer& a = answers[slot];
            if (a.key != key) a = {key, dynamic_cast<T*>(c) != nullptr};
            return a.is ? static_cast<T*>(c) : nullptr;
        }
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }

    // This object first, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    struct TypeKey {
        static inline const char key = 0;
    };

    void Attach(std::unique_ptr<Component> c);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool keepOnLoad_ = false;
    int scene_ = -1;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Scene references may be unwired or gone; setting such an object's flag does nothing.
inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace ry
