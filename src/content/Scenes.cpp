/*
 * Holds the fixed table of scenes and hands each row to the engine as a callback, so building a
 * scene is put off until the engine runs that callback.
 */
#include "content/Scenes.h"

#include "platform/engine/Engine.h"
#include "progress/SceneId.h"

namespace ry {

const std::array<SceneEntry, 6>& SceneTable() {
    static const std::array<SceneEntry, 6> table{{
        {SceneId::Splash, "Splash", BuildSplashScene},
        {SceneId::Loading, "Loading", BuildLoadingScene},
        {SceneId::Menu, "Menu", BuildMenuScene},
        {SceneId::Derby, "Derby", BuildDerbyScene},
        {SceneId::WhirlPool, "WhirlPool", BuildWhirlPoolScene},
        {SceneId::Quit, "Quit", BuildQuitScene},
    }};
    return table;
}

void RegisterScenes(Engine& engine, SceneServices& services) {
    for (const SceneEntry& entry : SceneTable()) {
        // The callback keeps its own copy of this pointer, while `services` is captured by
        // reference.
        SceneBuildFn build = entry.build;
        engine.RegisterScene(static_cast<int>(entry.id), std::string(entry.name),
                             [build, &services](Engine& e) { build(e, services); });
    }
}

}  // namespace ry
