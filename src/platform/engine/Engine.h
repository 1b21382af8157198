#pragma once
// The engine: owns every object, runs the frame, loads scenes, and runs routines and delayed
// invocations. One engine exists at a time; game code reaches it through Engine::Current()
// or the free functions at the end of this file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EventLog.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

namespace ry {

class Collider;
class Device;
class HttpClient;
class ImageCache;
class PreferenceStore;

struct EngineConfig {
    std::uint64_t seed = 5489;
    double fixedDeltaTime = 0.02;
    int maxCatchUpSteps = 8;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return current_; }

    // --- services --------------------------------------------------------------------------
    EventLog& events() { return events_; }
    void SetStore(PreferenceStore* store) { store_ = store; }
    void SetDevice(Device* device) { device_ = device; }
    PreferenceStore& prefs() const;
    Device& device() const;
    bool hasStore() const { return store_ != nullptr; }
    bool hasDevice() const { return device_ != nullptr; }
    // The network and the picture cache, polled once a frame before the routines run, so a
    // routine waiting for a request resumes in the frame that completed it. Both optional.
    void SetHttp(HttpClient* http) { http_ = http; }
    void SetImageCache(ImageCache* images) { images_ = images; }
    HttpClient* http() const { return http_; }
    ImageCache* imageCache() const { return images_; }

    // --- objects ---------------------------------------------------------------------------
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // Removed at the end of the frame; until then it still gets its calls.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // Every live object in creation order (removed objects excluded).
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t objectCount() const;

    // The first component of type T on an active object, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (o && o->activeInHierarchy_)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && o->activeInHierarchy_)
                for (auto* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // The first active object of that name; a name with '/' is a path from a root object.
    GameObject* Find(std::string_view nameOrPath) const;
    // A path from a root ("Canvas/HUD/RocketBtn"), inactive objects included.
    GameObject* FindPath(std::string_view path) const;
    static std::string PathOf(const GameObject& object);

    // --- scenes ----------------------------------------------------------------------------
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
    bool HasScene(int buildIndex) const;
    // Loads at the end of the current frame.
    void LoadScene(int buildIndex);
    // Loads now (between frames: the script runner, start-up). Called from inside a frame it
    // loads at that frame's end, like LoadScene: the running pass still holds the objects.
    void LoadSceneNow(int buildIndex);
    int activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // Builds objects without running their Awake/OnEnable until the outermost scope ends,
    // so an author can wire every field first.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
        ~BuildScope() { e_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };

    // --- the frame -------------------------------------------------------------------------
    void Frame(double realDt);
    FrameClock& clock() { return clock_; }
    double renderAlpha() const { return alpha_; }
    // Called once per fixed step after FixedUpdate: the physics world steps and queues the
    // contacts it found, delivered right after.
    void SetPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    void SetRender(std::function<void()> render) { render_ = std::move(render); }
    // Called after the overlay step, before the end of the frame: a backend draws the frame
    // (the scene, the canvases and the overlay's list) and shows it.
    void SetPresent(std::function<void()> present) { present_ = std::move(present); }
    // A collider entered a trigger: queued by the physics step, delivered after it.
    void QueueTriggerEnter(Collider& trigger, Collider& other);
    // Delivers an entry at once (scripts, tests): OnTriggerEnter on the trigger's object with
    // the entering collider, and on the entering object with the trigger.
    void DeliverTriggerEnter(Collider& trigger, Collider& other);
    // Input events (clicks, slider moves) from a backend or a script: run in the next frame's
    // input phase, before anything else of that frame.
    void QueueInput(std::function<void()> action);

    // The app goes to the background (true) or comes back (false).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    // Commits the store, as at the end of a frame; for quitting.
    void Shutdown();

    // --- routines and invocations (used by Component) ---------------------------------------
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void ScheduleInvoke(Component& owner, std::string_view method, double delay, double rate);
    void CancelInvokes(const Component& owner, std::string_view method);  // "" = all
    bool HasInvoke(const Component& owner, std::string_view method) const;
    std::size_t routineCount() const;

    // A component's call threw: logged as an error event and counted, the frame goes on.
    void ReportError(const Component* where, std::string_view what);
    int errorCount() const { return errorCount_; }

    // Attach/activation plumbing for GameObject.
    void OnAttached(Component& c);
    void OnActiveChanged(GameObject& o);
    void OnComponentEnabledChanged(Component& c);

private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct TriggerEvent;
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };

    template <class F>
    void Call(const Component* c, F&& f);
    void Resume(RoutineEntry& e);
    void SweepRoutines();
    void EndBuild();
    void Sync(Component& c);
    void SyncTree(GameObject& o);
    void RunStarts();
    template <class F>
    void ForEachActive(F&& call);
    void RunFixedStep();
    void PollNet();
    void RunRoutines();
    void RunInvokes();
    void EndOfFrame();
    void RemovePending();
    void RemoveRoots(bool includeKept);
    void RemoveTree(GameObject& o);
    void FreeDead();
    void DoLoadScene(int buildIndex);
    std::string UniqueChildName(GameObject* parent, const std::string& base);

    static inline Engine* current_ = nullptr;

    EngineConfig config_;
    EventLog events_;
    PreferenceStore* store_ = nullptr;
    Device* device_ = nullptr;
    HttpClient* http_ = nullptr;
    ImageCache* images_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;    // creation order; null once removed
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // removed, freed when safe
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Ref<Component>> deferred_;
    std::vector<Ref<Component>> startQueue_;
    int buildDepth_ = 0;
    bool compactNeeded_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<TriggerEvent> triggers_;
    std::vector<std::function<void()>> input_;

    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int buildingScene_ = -1;
    std::vector<std::pair<std::string, int>> templateCounters_;

    FrameClock clock_;
    double alpha_ = 0;
    std::function<void(float)> physicsStep_;
    std::function<void()> render_;
    std::function<void()> present_;
    bool appPaused_ = false;
    bool inFrame_ = false;
    int errorCount_ = 0;
};

// --- free functions for game code, on the current engine -------------------------------------
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation);
void Destroy(GameObject* object);
void DontDestroyOnLoad(GameObject* object);
GameObject* Find(std::string_view nameOrPath);
void LoadScene(int buildIndex);
PreferenceStore& Prefs();
Device& GetDevice();

template <class T>
T* FindObjectOfType() {
    return Engine::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Engine::Current().FindObjectsOfType<T>();
}

}  // namespace ry
