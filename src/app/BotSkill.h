#pragma once
// How well the autoplay bot plays. The expert is the bot as it always was, a perfect driver
// that also takes every pick-up and heal worth having; the average and the novice are what
// real players bring to a battle: they see late, their hands wander, and they use pick-ups and
// rockets only some of the times they could.
//
// These are the measuring instrument of the balance report, not content: a designer tunes the
// levels against them, so they stay in code where a content change cannot move them.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ry {

enum class BotSkill : std::uint8_t { Novice, Average, Expert };

inline constexpr std::array<std::string_view, 3> kBotSkillNames{"novice", "average", "expert"};

struct BotSkillTraits {
    // Seconds from what it sees to what its hands do (steering, pedals, the rocket button).
    float reactionSeconds;
    // The most its steering strays from where it means to go, of full lock, and how long one
    // stray lasts before the hands wander another way.
    float steerNoise;
    float noiseSeconds;
    // Of the pick-ups worth having near it, and of the times it runs low with a heal pad in
    // the arena, the share it goes for.
    float pickupChance;
    // Of the shots it gets with a rocket in hand, the share it takes.
    float rocketChance;
};

constexpr BotSkillTraits TraitsOf(BotSkill skill) {
    switch (skill) {
        case BotSkill::Novice:
            return {0.45f, 0.35f, 0.7f, 0.2f, 0.3f};
        case BotSkill::Average:
            return {0.25f, 0.2f, 0.7f, 0.5f, 0.6f};
        case BotSkill::Expert:
            break;
    }
    return {0, 0, 0.7f, 1, 1};
}

constexpr std::string_view BotSkillName(BotSkill skill) {
    return kBotSkillNames[static_cast<std::size_t>(skill)];
}

constexpr std::optional<BotSkill> BotSkillNamed(std::string_view name) {
    for (std::size_t i = 0; i < kBotSkillNames.size(); ++i)
        if (kBotSkillNames[i] == name) return static_cast<BotSkill>(i);
    return std::nullopt;
}

}  // namespace ry
