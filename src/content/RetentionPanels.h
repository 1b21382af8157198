#pragma once
// The menu's retention pieces from retention.json: the daily-reward calendar with its panel
// (seven day buttons, claim and close buttons, the reward popup), the rate-us prompt with its
// five stars, and the two menu buttons that open them.
#include <string_view>

namespace ry {

class ContentLibrary;
class DailyReward;
class Engine;
class GameObject;
class Rating;

inline constexpr std::string_view kRetentionFile = "retention";

struct RetentionPanels {
    DailyReward* dailyReward = nullptr;
    Rating* rating = nullptr;
    GameObject* dailyRewardButton = nullptr;  // opens the calendar's panel
    GameObject* rateUsButton = nullptr;       // opens the rate-us prompt
};

// Builds the calendar and the prompt under `canvas` (build them after the menu's other
// panels so that they draw on top) and the two menu buttons under `menuButtons`, every
// component field wired to the widget named after it. Throws ContentError for a file that
// does not describe them.
RetentionPanels BuildRetentionPanels(Engine& engine, GameObject& canvas, GameObject& menuButtons,
                                     ContentLibrary& content);

}  // namespace ry
