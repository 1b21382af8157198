#pragma once
// The game's fixed shape, shared by every area: the six scenes by build index, the two modes as
// stored under "CurrentMode", and how many levels and cars there are.
#include <cstdint>

namespace ry {

// Scene build indices. The two battle scenes are the battle of mode 0 and of mode 1.
enum class SceneId : int { Splash = 0, Loading = 1, Menu = 2, Derby = 3, WhirlPool = 4, Quit = 5 };

// The integer stored under "CurrentMode".
enum class GameMode : std::int32_t { Derby = 0, WhirlPool = 1 };

inline constexpr int kLevelsPerMode = 10;
inline constexpr int kCarCount = 5;

// The battle scene that plays a stored mode: anything but 0 is the second mode's scene, so a
// store edited from outside still lands in a real scene.
constexpr SceneId BattleSceneFor(std::int32_t mode) {
    return mode == static_cast<std::int32_t>(GameMode::Derby) ? SceneId::Derby : SceneId::WhirlPool;
}

}  // namespace ry
