#pragma once
// A template to make objects from: a name and the steps that build one instance under a
// fresh root. The engine runs Awake/OnEnable for the whole instance once it is built, so the
// builder can set every field first, as a scene author would.
#include <functional>
#include <string>

namespace ry {

class GameObject;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace ry
