// retention.json holds two pieces ("daily_reward", "rate_us"), each an object of that name
// carrying its component, its "widgets" in the layout of every screen file (UiBuilder.h) and
// its "settings"; and the "widgets" of "menu_buttons", the two buttons that open them.
#include "content/RetentionPanels.h"

#include <string>

#include "content/BattleContent.h"
#include "content/UiBuilder.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Animation.h"
#include "platform/fx/ShineEffect.h"
#include "platform/fx/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "retention/DailyReward.h"
#include "retention/Rating.h"

namespace ry {
namespace {

// Days count from 0, so there is one more of them than the last index: a last day of 6 makes 7.
constexpr int kDays = DailyReward::kLastDay + 1;
constexpr int kStars = 5;
// Stars from this one on have a first child, which the prompt hides when it clears the stars.
constexpr int kFirstStarWithChild = 2;

// Looks up the enum value for a name in a table of pairs. N is deduced from the table, so a row
// can be added without touching a count. The match is exact, and a name in no row fails on its
// node, with no default.
template <class E, std::size_t N>
E Choice(const ContentNode& node, const std::pair<std::string_view, E> (&names)[N]) {
    const std::string name = node.String();
    for (auto [known, value] : names)
        if (known == name) return value;
    node.Fail("unknown value \"" + name + "\"");
}

constexpr std::pair<std::string_view, DailyReward::TimeFrame> kTimeFrames[] = {
    {"Hours", DailyReward::TimeFrame::Hours},
    {"Minutes", DailyReward::TimeFrame::Minutes},
    {"Seconds", DailyReward::TimeFrame::Seconds}};
constexpr std::pair<std::string_view, DailyReward::IndicatorType> kIndicators[] = {
    {"Sprite", DailyReward::IndicatorType::Sprite},
    {"Color", DailyReward::IndicatorType::Color},
    {"Interactible", DailyReward::IndicatorType::Interactible},
    {"EnableObject", DailyReward::IndicatorType::EnableObject}};

// Maps the operation names that the layout's controls refer to onto the two components, which must
// both exist before this is called. A name changed here has to change in retention.json too.
UiOperations RetentionOperations(DailyReward* dr, Rating* rating) {
    UiOperations ops("retention");
    // These two are static members, given without an instance; the others are bound to dr or
    // rating.
    ops.Add("ShowDailyRewardPanel", &DailyReward::ShowDailyRewardPanel);
    ops.Add("HideDailyRewardPanel", &DailyReward::HideDailyRewardPanel);
    ops.Add("ClaimReward", dr, &DailyReward::ClaimReward);
    ops.Add("ClosePanel", dr, &DailyReward::ClosePanel);
    ops.Add("RewardPopupPanel", dr, &DailyReward::RewardPopupPanel);
    ops.Add("OpenRateus", rating, &Rating::OpenRateus);
    ops.AddInt("StarSelected", rating, &Rating::StarSelected);
    ops.Add("RateUs", rating, &Rating::RateUs);
    ops.Add("CloseRateUs", rating, &Rating::CloseRateUs);
    return ops;
}

// The piece's own object under the canvas, spanning the screen's safe area: its widgets lay
// out against that, clear of the banner.
GameObject* Piece(Engine& engine, GameObject& canvas, const ContentNode& node) {
    GameObject* piece = engine.CreateGameObject(ObjectName(node["name"]), &canvas);
    auto* rt = piece->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    rt->safeArea = true;
    return piece;
}

void WireCalendar(DailyReward& dr, const ContentNode& node, GameObject& root) {
    const ContentNode s = node["settings"];
    dr.selectTimeFrame = Choice(s["time_frame"], kTimeFrames);
    dr.time = s["time"].Int(0, 1000000);
    dr.selectIndicatorType = Choice(s["indicator"], kIndicators);
    // The range includes kDays itself, one past the last day's index.
    dr.day = s["scene_day"].Int(0, kDays);
    dr.autoOpenIfAvailable = s["auto_open"].Bool();
    // Must be read before the loop below, which adds the shine to the days only when this is set.
    dr.shiningSlideOnAvailable = s["shine"].Bool();
    const ContentNode sprites = s["sprites"];
    dr.activeSprite = sprites["active"].String();
    dr.claimedSprite = sprites["claimed"].String();
    dr.lockedSprite = sprites["locked"].String();
    dr.nextToBeUnlockedSprite = sprites["next"].String();
    const ContentNode colors = s["colors"];
    dr.activeColor = colors["active"].Color();
    dr.claimedColor = colors["claimed"].Color();
    dr.lockedColor = colors["locked"].Color();
    dr.nextToBeUnlockedColor = colors["next"].Color();

    // Widgets are found by name below root, so FillCanvas must have built this piece's widgets
    // before the wiring starts.
    const UiWiring w(node, root);
    for (int d = 0; d < kDays; ++d) {
        // The day that is due claims it as CLAIM does; the calendar lets only that one be
        // pressed, and a day that cannot be pressed looks as its state says, not washed out.
        GameObject& day =
            w.Widget<Image>(NumberedName("rewardButton", d), "an image")->gameObject();
        auto* button = day.AddComponent<Button>();
        button->transition = Selectable::Transition::None;
        // The listener keeps a Ref, not the bare pointer, and asks it at each press, so a press
        // that comes after the calendar is gone does nothing.
        button->onClick.AddListener([r = Ref<DailyReward>(&dr)] {
            if (DailyReward* p = r.get()) p->ClaimReward();
        });
        // rewardButtons and collectedObjects grow together, one entry each per round, so index d
        // means the same day in both.
        dr.rewardButtons.push_back(button);
        if (dr.shiningSlideOnAvailable) day.AddComponent<ShineEffect>();
        dr.collectedObjects.push_back(w.Object(NumberedName("collectedObject", d)));
    }
    dr.claimButton = w.Object("claimButton");
    dr.closeButton = w.Object("closeButton");
    dr.dailyRewardPanel = w.Object("dailyRewardPanel");
    dr.rewardPopup = w.Object("rewardPopup");
    dr.description = w.Widget<Text>("description", "a text");
}

void WirePrompt(Rating& rating, const ContentNode& node, GameObject& root) {
    const ContentNode s = node["settings"];
    rating.filled = s["filled"].String();
    rating.Empty = s["empty"].String();

    const UiWiring w(node, root);
    rating.rateUs = w.Object("rateUs");
    for (int i = 0; i < kStars; ++i) {
        GameObject& star = w.Widget<Image>(NumberedName("Star", i), "an image")->gameObject();
        // Checked while the scene is built, so a layout without the child is reported here with
        // the star's name, not when the prompt first reaches for it. Stars 0 and 1 pass without a
        // child; 2, 3 and 4 need one.
        if (i >= kFirstStarWithChild && star.children().empty())
            w.Fail("the star \"" + star.name() + "\" needs a child");
        rating.Stars.push_back(&star);
    }
    const ContentNode a = s["star_animation"];
    // The layout supplies just the object; its Animation is added and set up here from the
    // settings.
    auto* animation = w.Object("StarAnimator")->AddComponent<Animation>();
    animation->clip = a["clip"].String();
    // The lower bound keeps the clip's length above zero.
    animation->length = a["length"].Float(0.01f, 600);
    animation->loop = a["loop"].Bool();
    animation->playAutomatically = true;
    rating.StarAnimator = animation;
    // The results of these two lookups are dropped on purpose: they make sure that the object
    // carries both a button and a tween. The prompt itself keeps only the object, stored below.
    w.Widget<Button>("rateUsButton", "a button");
    w.Widget<Tween>("rateUsButton", "a tween");
    rating.rateUsButton = w.Object("rateUsButton");
    rating.CloseButton = w.Object("CloseButton");
}

}  // namespace

// The order matters throughout. Both pieces get their components first, because the operations
// bind to them; each piece's widgets are built before its wiring looks them up by name. The menu's
// two buttons come last and share the same operations, which is how a press in the menu reaches
// the calendar or the star prompt.
RetentionPanels BuildRetentionPanels(Engine& engine, GameObject& canvas, GameObject& menuButtons,
                                     ContentLibrary& content) {
    const ContentNode file = content.Get(kRetentionFile);
    const UiBuilder builder(engine, file);
    const ContentNode calendar = file["daily_reward"];
    const ContentNode prompt = file["rate_us"];

    RetentionPanels out;
    GameObject* calendarRoot = Piece(engine, canvas, calendar);
    GameObject* promptRoot = Piece(engine, canvas, prompt);
    out.dailyReward = calendarRoot->AddComponent<DailyReward>();
    out.rating = promptRoot->AddComponent<Rating>();
    const UiOperations ops = RetentionOperations(out.dailyReward, out.rating);

    // Filled from the piece's own node, with the piece as parent, so the names in one piece are
    // looked up apart from those in the other.
    builder.FillCanvas(*calendarRoot, calendar, ops);
    WireCalendar(*out.dailyReward, calendar, *calendarRoot);
    builder.FillCanvas(*promptRoot, prompt, ops);
    WirePrompt(*out.rating, prompt, *promptRoot);

    // The menu's own buttons live beside these two, so their names must stay unique there.
    const ContentNode buttons = file["menu_buttons"];
    builder.FillCanvas(menuButtons, buttons, ops);
    const UiWiring w(buttons, menuButtons);
    // The layout's name differs from the field's: the menu scene stores this object as
    // MenuManager::RewardedCloseButton. Renaming it in retention.json without changing this string
    // breaks the lookup.
    out.dailyRewardButton = w.Object("RewardedCloseButton");
    out.rateUsButton = w.Object("RatePromptBtn");
    return out;
}

}  // namespace ry
