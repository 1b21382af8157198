#pragma once
// The battle scenes: scene 3 plays mode 0 (Derby), scene 4 mode 1 (WhirlPool), both built from
// assets/content (cars.json, enemies.json, derby.json or whirlpool.json, battle_ui.json).
//
// What a scene holds, by path (the root is named after the scene, "Derby" or "WhirlPool"):
//   <root>/GameManager                 the battle controller; its children are the levels
//   <root>/GameManager/Level_<i>       level i (0..9), inactive until played; each carries a
//                                      LevelManager and, as children, PlayerSpawnPosition,
//                                      EnemySpawnPosition_<k>, Arena (Floor, Wall_<k>,
//                                      Prop_<k>), <Kind>Pickable_<k> (Power, Shield, Rocket,
//                                      Crate), HealingZone_<k> and JumpZone_<k> (with its Ramp)
//   <root>/CamreaOn                    the gameplay camera (VehicleCamera)
//   <root>/Canvas                      the battle screen (UIController) with GameplayPanel,
//                                      PausePanel, LevelCompletePanel, LevelFailPanel,
//                                      TreasireCompletePanel, TreasureCompleteSystem, Victory
//                                      and PopupPanel
//   <root>/OffConves, <root>/Fade      the play overlay and the cut-scene letterbox
//   <root>/CutScene_<i>                mode 0's intro cut scenes, inactive until one plays
// Made when no earlier scene has: the audio players, roots MusicManager and SoundManager,
// which then live on across scene loads (content/AudioPlayers.h).
// Spawned at play: the player's car, a root named PlayerCar_1, and the enemies, roots named
// DerbyEnemy_<n> or WhirlPoolEnemy_<n> in spawn order from 1.
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

class ContentLibrary;
class Engine;

// Throws ContentError when a content file is missing or holds a bad value.
void BuildBattleScene(Engine& engine, ContentLibrary& content, GameMode mode);

}  // namespace ry
