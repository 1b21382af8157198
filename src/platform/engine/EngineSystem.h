#pragma once
// A service that takes part in the engine's frame (the physics world, the network, the picture
// cache, the progress store). The engine calls every system at each of these moments, in the
// order the systems were added; a system overrides the moments it needs.

namespace ry {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Each fixed step, after the components' FixedUpdate; what it queues (trigger entries) is
    // delivered right after.
    virtual void FixedStep(float /*dt*/) {}
    // Once a frame after Update, before the routines run, so a routine waiting on the system
    // resumes in the frame that completed its wait.
    virtual void Poll() {}
    // Last in the frame, after destroyed objects went and a requested scene load happened;
    // `realSeconds` is the frame's real time, as the loop gave it.
    virtual void EndOfFrame(double /*realSeconds*/) {}
    // The loaded scene is about to go for another (every object of it is still there).
    virtual void SceneUnloading(int /*buildIndex*/) {}
    // A scene is about to be built: the one before has gone, nothing of the new one is there.
    virtual void SceneBuilding(int /*buildIndex*/) {}
    // A scene has been built.
    virtual void SceneLoaded(int /*buildIndex*/) {}
    // The app went to the background (true) or came back (false), after the components heard.
    virtual void ApplicationPaused(bool /*paused*/) {}
    // The run ends normally.
    virtual void Shutdown() {}
};

}  // namespace ry
