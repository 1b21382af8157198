#pragma once
// One level of a battle scene: spawn points, enemy templates, the enemy total, the reward,
// the two counters that decide the win, and of the dead those a rocket killed.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace ry {

class GameObject;

class LevelManager : public Component {
public:
    Ref<GameObject> PlayerSpawnPosition;
    std::vector<Ref<GameObject>> EnemySpawnPosition;
    std::vector<Prefab> Enemy;
    int TotalEnemies = 0;
    int CurrentEnemies = 0;
    int DeadEnemies = 0;
    int MissileKills = 0;
    int levelReward = 1000;

    void Start() override;
    void SpawnEnemy();
    void SpawnAnotherEnemy();

private:
    void SpawnOne();
};

}  // namespace ry
