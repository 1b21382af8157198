/*
 * Checks which graphic a screen point hits and whether a press there reaches a button. The helpers
 * build canvases and boxes in reference units, then Hit() and Press() query the fixture's engine
 * at a fixed 1920x1080, where one unit is one pixel. Hits and drawing share one order, last drawn
 * being on top, so some tests compare a hit with UI::DrawOrder() as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

constexpr int kW = 1920, kH = 1080;

class UiRaycast : public testing::WidgetFixture {
protected:
    // A widget of the given reference rectangle, anchored at the top left of its parent.
    GameObject* Box(const char* name, GameObject* parent, Rect r) {
        GameObject* o = Make(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // With anchors and pivot all at the top left, anchoredPosition is the box's own corner, so
        // r reads as a plain rectangle relative to the parent.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    GameObject* ButtonBox(const char* name, GameObject* parent, Rect r, int& clicks) {
        GameObject* o = Box(name, parent, r);
        o->AddComponent<Image>();
        // The listener keeps a reference to the caller's counter, so the counter must still exist
        // whenever the button is clicked.
        o->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
        return o;
    }
    GameObject* NewCanvas(const char* name, int order) {
        GameObject* o = Make(name);
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    GameObject* Hit(float x, float y) { return UI::Raycast(engine, x, y, kW, kH); }
    bool Press(float x, float y) { return UI::Click(engine, x, y, kW, kH); }
};

TEST_F(UiRaycast, LaterSiblingsAndChildrenAreOnTop) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    GameObject* back = Box("Back", canvas, {0, 0, 400, 400});
    back->AddComponent<Image>();
    GameObject* front = Box("Front", canvas, {200, 200, 400, 400});
    front->AddComponent<Image>();
    // Back starts at 0,0, so Label covers 250 to 350 on both axes and the point 300,300 lies
    // inside all three boxes. The steps below take away the topmost one each time to uncover the
    // next.
    GameObject* label = Box("Label", back, {250, 250, 100, 100});  // child of Back, under Front
    label->AddComponent<Text>();

    EXPECT_EQ(Hit(100, 100), back);
    EXPECT_EQ(Hit(300, 300), front);  // Front is a later sibling of Back, so above its child
    EXPECT_EQ(Hit(500, 500), front);
    EXPECT_EQ(Hit(700, 700), nullptr);

    front->SetActive(false);
    EXPECT_EQ(Hit(300, 300), label);
    label->GetComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(Hit(300, 300), back);
    back->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Hit(300, 300), nullptr);

    // Label is still drawn although it no longer takes hits, and although its parent's Image is
    // disabled: raycastTarget affects hits only, and disabling a component does not hide the
    // children.
    std::vector<Graphic*> order = UI::DrawOrder(engine);
    EXPECT_EQ(order, (std::vector<Graphic*>{label->GetComponent<Text>()}));
}

TEST_F(UiRaycast, PanelBlocksTheButtonsBehindIt) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    int play = 0, close = 0;
    ButtonBox("PlayBtn", canvas, {100, 100, 300, 100}, play);
    GameObject* panel = Box("SettingsPanel", canvas, {0, 0, 1920, 1080});
    panel->AddComponent<Image>();
    GameObject* closeBtn = ButtonBox("CloseBtn", panel, {1700, 50, 100, 100}, close);
    Box("Label", closeBtn, {10, 10, 80, 80})->AddComponent<Text>();

    EXPECT_FALSE(Press(150, 150));  // lands on the panel, which is no button
    EXPECT_EQ(play, 0);
    EXPECT_TRUE(Press(1750, 100));  // the label passes the press up to its button
    EXPECT_EQ(close, 1);

    panel->SetActive(false);
    EXPECT_TRUE(Press(150, 150));
    EXPECT_EQ(play, 1);
}

TEST_F(UiRaycast, PressOnADisabledButtonStillStopsThere) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    int back = 0, front = 0;
    ButtonBox("Back", canvas, {0, 0, 500, 500}, back);
    // Both buttons cover the same area and Front is the later sibling, so it takes the press;
    // being not interactable it refuses, and the press does not fall through to Back.
    GameObject* f = ButtonBox("Front", canvas, {0, 0, 500, 500}, front);
    f->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(Press(10, 10));
    EXPECT_EQ(back + front, 0);
}

TEST_F(UiRaycast, CanvasSortingOrderBeatsCreationOrder) {
    // Popup is created first, so creation order alone would put Hud on top; only the sorting order
    // of 5 against 0 lifts it.
    GameObject* popup = NewCanvas("Popup", 5);
    GameObject* hud = NewCanvas("Hud", 0);
    int a = 0, b = 0;
    GameObject* ok = ButtonBox("OkBtn", popup, {0, 0, 200, 200}, a);
    GameObject* fire = ButtonBox("RocketBtn", hud, {0, 0, 200, 200}, b);

    EXPECT_EQ(Hit(50, 50), ok);
    popup->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Hit(50, 50), fire);
    auto order = UI::DrawOrder(engine);
    // An assertion that ends the test on failure, since order[0] is read next.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(&order[0]->gameObject(), ok);

    // Graphics outside any canvas are neither drawn nor hit.
    Box("Loose", nullptr, {0, 0, 200, 200})->AddComponent<Image>();
    EXPECT_EQ(UI::DrawOrder(engine).size(), 2u);
}

TEST_F(UiRaycast, HitsFollowTheScreenSize) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    GameObject* btn = Box("Btn", canvas, {1000, 500, 200, 100});
    btn->AddComponent<Image>();
    EXPECT_EQ(UI::Raycast(engine, 1100, 550, kW, kH), btn);
    // At half scale the button covers 500 to 600 by 250 to 300, so the old point misses it and the
    // halved point hits.
    EXPECT_EQ(UI::Raycast(engine, 1100, 550, 960, 540), nullptr);
    EXPECT_EQ(UI::Raycast(engine, 550, 275, 960, 540), btn);
}

}  // namespace
}  // namespace ry
