#pragma once
// A fresh engine per test, and a one-liner to make an object carrying a component.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"

namespace ry::testing {

class WidgetFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    GameObject* Make(std::string name, GameObject* parent = nullptr) {
        return engine.CreateGameObject(std::move(name), parent);
    }
    template <class T>
    T* Add(std::string name, GameObject* parent = nullptr) {
        return Make(std::move(name), parent)->AddComponent<T>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    Engine engine;
};

}  // namespace ry::testing
