// What a phone's back button takes: the topmost way-out mark on screen, in the UI's draw
// order, whose button can be pressed; a panel's own way out runs; a panel with none stops it.
#include "platform/ui/WayOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

class WayOutTest : public testing::WidgetFixture {
protected:
    GameObject* NewCanvas(const char* name, int order) {
        GameObject* o = Make(name);
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // A marked button that notes its presses under its name.
    GameObject* Exit(const char* name, GameObject* parent) {
        GameObject* o = Make(name, parent);
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.AddListener([this, name] { pressed.push_back(name); });
        o->AddComponent<WayOut>();
        return o;
    }
    WayOut* Panel(const char* name, GameObject* parent, WayOut::Kind kind) {
        auto* mark = Make(name, parent)->AddComponent<WayOut>();
        mark->kind = kind;
        if (kind == WayOut::Kind::Run) mark->run = [this, name] { pressed.push_back(name); };
        return mark;
    }
    std::string Taken() {
        WayOut* mark = UI::WayOutOf(engine);
        return mark ? mark->name() : "";
    }

    std::vector<std::string> pressed;
};

TEST_F(WayOutTest, TheTopmostMarkIsTakenAndPressedOnce) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    GameObject* menu = Make("Menu", canvas);
    Exit("ExitBtn", menu);
    GameObject* dialog = Make("Dialog", canvas);
    Exit("CancelBtn", dialog);
    // Later siblings draw on top: the dialog's way out comes first.
    EXPECT_EQ(Taken(), "CancelBtn");
    EXPECT_TRUE(UI::Back(engine));
    EXPECT_EQ(pressed, std::vector<std::string>{"CancelBtn"});
    dialog->SetActive(false);
    EXPECT_EQ(Taken(), "ExitBtn");

    // A canvas of a higher order is on top of a later one of a lower order.
    GameObject* over = NewCanvas("Over", 5);
    Exit("SkipBtn", over);
    NewCanvas("Late", 0);
    EXPECT_EQ(Taken(), "SkipBtn");
    over->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Taken(), "ExitBtn");
}

TEST_F(WayOutTest, AMarkThatCannotBePressedIsPassedOver) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    Exit("ExitBtn", canvas);
    GameObject* close = Exit("CloseBtn", canvas);
    close->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(Taken(), "ExitBtn");
    close->GetComponent<Button>()->interactable = true;
    close->GetComponent<WayOut>()->SetEnabled(false);
    EXPECT_EQ(Taken(), "ExitBtn");
    // A mark with no button to press is no way out.
    Make("Bare", canvas)->AddComponent<WayOut>();
    EXPECT_EQ(Taken(), "ExitBtn");
}

TEST_F(WayOutTest, APanelRunsItsOwnWayOutUnlessItsButtonShows) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    Exit("ExitBtn", canvas);
    WayOut* calendar = Panel("Calendar", canvas, WayOut::Kind::Run);
    GameObject* close = Exit("CloseBtn", &calendar->gameObject());
    EXPECT_EQ(Taken(), "CloseBtn");
    close->SetActive(false);
    EXPECT_TRUE(UI::Back(engine));
    EXPECT_EQ(pressed, std::vector<std::string>{"Calendar"});
}

TEST_F(WayOutTest, APanelWithNoWayOutStopsBackThere) {
    GameObject* canvas = NewCanvas("Canvas", 0);
    Exit("ExitBtn", canvas);
    WayOut* loading = Panel("Loading", canvas, WayOut::Kind::Nothing);
    EXPECT_EQ(Taken(), "Loading");
    EXPECT_FALSE(UI::Back(engine));
    EXPECT_TRUE(pressed.empty());
    loading->gameObject().SetActive(false);
    EXPECT_TRUE(UI::Back(engine));
    EXPECT_EQ(pressed, std::vector<std::string>{"ExitBtn"});
}

TEST_F(WayOutTest, NothingOnScreenIsNoWayOut) {
    Exit("Loose", nullptr);  // not under any canvas
    EXPECT_EQ(UI::WayOutOf(engine), nullptr);
    EXPECT_FALSE(UI::Back(engine));
}

}  // namespace
}  // namespace ry
