#pragma once
// The six scenes of the game, registered with the engine by build index. Each scene has its
// own builder (src/content/<Name>Scene.cpp); the table below is the one place that says which
// builder makes which scene.
#include <array>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

class ContentLibrary;
class Engine;

// What a builder may read besides the engine: the designer's content files and the run's
// --config document. Both outlive the engine.
struct SceneServices {
    ContentLibrary& content;
    const nlohmann::json& config;
};

using SceneBuildFn = void (*)(Engine&, SceneServices&);

struct SceneEntry {
    SceneId id;
    std::string_view name;  // the scene's name, and the name of its root object
    SceneBuildFn build;
};

void BuildSplashScene(Engine& engine, SceneServices& services);
void BuildLoadingScene(Engine& engine, SceneServices& services);
void BuildMenuScene(Engine& engine, SceneServices& services);
void BuildDerbyScene(Engine& engine, SceneServices& services);
void BuildWhirlPoolScene(Engine& engine, SceneServices& services);
void BuildQuitScene(Engine& engine, SceneServices& services);

// In build index order: entry i is scene i.
const std::array<SceneEntry, 6>& SceneTable();

// Registers every scene of the table. `services` must outlive the engine.
void RegisterScenes(Engine& engine, SceneServices& services);

}  // namespace ry
