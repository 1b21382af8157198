#include "battle/LevelManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace ry {
namespace {

// The opening wave: the arena never holds more than this many enemies at once.
constexpr int kOpeningWave = 2;

}  // namespace

void LevelManager::Start() {
    SpawnEnemy();
}

void LevelManager::SpawnEnemy() {
    for (int i = 0; i < kOpeningWave; ++i) {
        if (CurrentEnemies >= TotalEnemies) return;
        SpawnOne();
    }
}

void LevelManager::SpawnAnotherEnemy() {
    if (CurrentEnemies < TotalEnemies) SpawnOne();
}

void LevelManager::SpawnOne() {
    // A level authored without templates or spawn points has nobody to send in.
    if (Enemy.empty() || EnemySpawnPosition.empty()) return;
    const int points = static_cast<int>(EnemySpawnPosition.size());
    // Position and heading are drawn apart on purpose, so enemies enter from varied angles.
    const int which = Random::Range(0, static_cast<int>(Enemy.size()));
    const int at = Random::Range(0, points);
    const int facing = Random::Range(0, points);
    GameObject* place = EnemySpawnPosition[at].get();
    GameObject* heading = EnemySpawnPosition[facing].get();
    if (!place || !heading) return;
    Instantiate(Enemy[which], place->transform().position(), heading->transform().rotation());
    ++CurrentEnemies;
}

}  // namespace ry
