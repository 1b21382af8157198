#pragma once
// Whether a player can press a button where it is drawn on a screen of a given size: its whole
// rectangle on the screen, and a touch at its centre reaching this button and no other object.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"

namespace ry::test {

// `label` names the button in a failure (the panel it stands on, say).
inline void ExpectPressableAtCentre(Engine& engine, Button& button, int w, int h,
                                    const std::string& label) {
    const Rect r = RectTransform::ScreenRectOf(button.gameObject(), w, h);
    EXPECT_GE(r.x, 0) << label;
    EXPECT_LE(r.x + r.width, static_cast<float>(w)) << label;
    EXPECT_GE(r.y, 0) << label;
    EXPECT_LE(r.y + r.height, static_cast<float>(h)) << label;
    GameObject* hit = UI::Raycast(engine, r.x + r.width / 2, r.y + r.height / 2, w, h);
    ASSERT_NE(hit, nullptr) << label;
    EXPECT_EQ(hit->GetComponentInParent<Button>(), &button)
        << label << " is covered by " << hit->name();
}

}  // namespace ry::test
