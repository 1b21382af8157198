/*
 * Keeps one record of insets per engine and shrinks a rectangle by them. Set and Reserve each
 * replace one part and then refresh the stored sum, which is all that Of reads.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace ry {
namespace {

struct SafeAreaState {
    SafeArea screen, strips, both;

    // Has to run after either part changes, or Of returns the old sum. A top of 40 in screen and
    // 50 in strips gives 90.
    void Combine() {
        both = {screen.left + strips.left, screen.top + strips.top, screen.right + strips.right,
                screen.bottom + strips.bottom};
    }
};

SafeAreaState& StateOf(const Engine& engine) {
    return const_cast<Engine&>(engine).State<SafeAreaState>();
}

}  // namespace

const SafeArea& SafeArea::Of(const Engine& engine) {
    return StateOf(engine).both;
}

const SafeArea& SafeArea::Screen(const Engine& engine) {
    return StateOf(engine).screen;
}

void SafeArea::Set(Engine& engine, SafeArea screen) {
    SafeAreaState& state = StateOf(engine);
    state.screen = screen;
    state.Combine();
}

void SafeArea::Reserve(Engine& engine, SafeArea strips) {
    SafeAreaState& state = StateOf(engine);
    state.strips = strips;
    state.Combine();
}

Rect SafeArea::Inside(Rect screen) const {
    // Insets wider than the screen give zero width, not a negative one: width 100 with left 120
    // gives w = 0 and x moved by 100, the right edge.
    const float w = std::max(0.0f, screen.width - left - right);
    const float h = std::max(0.0f, screen.height - top - bottom);
    return {screen.x + std::min(left, screen.width), screen.y + std::min(top, screen.height), w, h};
}

}  // namespace ry
