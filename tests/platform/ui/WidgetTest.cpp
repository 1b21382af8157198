/*
 * Checks the value rules and notifications of the single widgets, without canvas or layout. Each
 * test adds a component through the fixture, registers listeners that record into locals, drives
 * the widget by its setters or a click, and compares the record. The common rule is that a setter
 * first limits its input and then notifies only if the stored value changed. The button tests also
 * cover listeners that change the list, destroy the button or throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

using UiWidgets = testing::WidgetFixture;

TEST_F(UiWidgets, ImageFillAmountStaysWithinZeroToOne) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {inf, 1},
                 {-inf, 0},    {0, 0},     {1, 1},    {std::nanf(""), 0}};
    auto* image = Add<Image>("HealthImage");
    EXPECT_EQ(image->fillAmount(), 1.0f);
    for (auto c : cases) {
        // Starting from 0.5, which no case expects, shows that the result comes from the call
        // under test and was not left over from the case before.
        image->SetFillAmount(0.5f);
        image->SetFillAmount(c.in);
        EXPECT_EQ(image->fillAmount(), c.out) << "in " << c.in;
    }
}

TEST_F(UiWidgets, ButtonRunsListenersInOrderOnlyWhenItCan) {
    GameObject* panel = Make("Panel");
    auto* button = Add<Button>("PlayBtn", panel);
    std::vector<int> calls;
    button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] { calls.push_back(2); });

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    // Each obstacle is lifted before the next is set, so every refused click has a single cause:
    // the flag, an inactive parent, then the disabled component.
    button->interactable = true;
    panel->SetActive(false);
    EXPECT_FALSE(button->Click());
    panel->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_TRUE(calls.empty());

    button->SetEnabled(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UiWidgets, ListenerRemovingListenersLetsTheCurrentClickFinish) {
    auto* button = Add<Button>("ClaimBtn");
    int first = 0, second = 0;
    button->onClick.AddListener([&] {
        ++first;
        // Click() works through the listeners present when it began, so clearing the list here
        // does not cancel the second one, and the one added below first runs on the next click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { ++second; });
    });
    button->onClick.AddListener([&] { ++second; });

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);  // the removed listener still ran; the added one waits
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(UiWidgets, ListenerMayDestroyItsButton) {
    GameObject* obj = Make("QuitBtn");
    auto* button = obj->AddComponent<Button>();
    int after = 0;
    // The button is gone once this listener returns, yet the click still has to run the second
    // listener and return true. The pointer must not be used after Click().
    button->onClick.AddListener([&] { engine.DestroyImmediate(obj); });
    button->onClick.AddListener([&] { ++after; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.FindPath("QuitBtn"), nullptr);
    // A further frame makes the engine run on without the destroyed object.
    Frames(1);
}

TEST_F(UiWidgets, ThrowingListenerIsReportedAndTheFrameGoesOn) {
    auto* button = Add<Button>("BadBtn");
    int later = 0;
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    button->onClick.AddListener([&] { ++later; });
    // Queued input runs inside the next frame, so the exception leaves Click() and is caught and
    // counted by the engine there, not in the test body.
    engine.QueueInput([button] { button->Click(); });
    engine.QueueInput([&] { ++later; });
    Frames(1);
    EXPECT_EQ(engine.errorCount(), 1);
    EXPECT_EQ(later, 1);  // the next input of the frame ran, not the rest of the click
}

TEST_F(UiWidgets, SliderClampsAndNotifiesOnlyOnChange) {
    auto* slider = Add<Slider>("MusicSlider");
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    struct Case {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {0.25f, 0.25f}, {2, 1}, {5, 1}, {-1, 0}, {std::nanf(""), 0}};
    for (auto c : cases) {
        slider->SetValue(c.in);
        EXPECT_EQ(slider->value(), c.out) << "in " << c.in;
    }
    // The comparison is made after clamping: the repeated 0.25 is silent, 2 becomes 1 and
    // notifies, 5 becomes 1 again and is silent, -1 becomes 0 and notifies, and NaN also gives 0
    // and is silent.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));

    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiWidgets, SliderWholeNumbersAndMovedBounds) {
    auto* slider = Add<Slider>("LevelSlider");
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4);
    slider->SetValue(10.4f);
    EXPECT_EQ(slider->value(), 10);
    // No SetValue() follows, so value() itself must respect the current bounds: the stored 10
    // reads as 5, which is the full range and normalizes to 1.
    slider->maxValue = 5;
    EXPECT_EQ(slider->value(), 5);  // the value follows the narrowed range
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(UiWidgets, InputFieldAppliesTheLimitAndNotifies) {
    auto* field = Add<InputField>("NameInput");
    field->characterLimit = 5;
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    field->SetText("Rammer9000");
    EXPECT_EQ(field->text(), "Ramme");
    field->SetText("Rammer");   // cut to the same text: no change
    field->SetText("Zoë–Ann");  // five characters, more bytes
    // The limit counts characters: the kept text takes eight bytes in UTF-8, and a cut after five
    // bytes would split the dash.
    EXPECT_EQ(field->text(), "Zoë–A");
    field->EndEdit();
    EXPECT_EQ(changed, (std::vector<std::string>{"Ramme", "Zoë–A"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë–A"}));

    // A limit of 0 means no limit, so the long text is kept whole.
    field->characterLimit = 0;
    field->SetTextWithoutNotify("a name longer than five");
    EXPECT_EQ(field->text(), "a name longer than five");
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(UiWidgets, ToggleNotifiesOnChangeAndFlipsOnPress) {
    auto* toggle = Add<Toggle>("MaleToggle");
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    // The press flips the toggle from on to off and notifies, giving the false in the record; the
    // press after interactable is cleared adds nothing.
    EXPECT_TRUE(toggle->OnPointerClick());
    EXPECT_FALSE(toggle->isOn());
    toggle->interactable = false;
    EXPECT_FALSE(toggle->OnPointerClick());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace ry
