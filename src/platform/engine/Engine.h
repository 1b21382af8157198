#pragma once
// The engine: owns every object, runs the frame, loads scenes, and runs routines and delayed
// invocations. One engine exists at a time; game code reaches it through Engine::Current()
// or the free functions at the end of this file. Everything a run keeps (its clocks, its
// random generator, the overlay list, the packages' state) is the engine's own, so a new engine
// starts clean without resetting anything.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace ry {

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

// CPU time of the phases of the last frame, microseconds, when profiling is on (benchmarks): a
// slow frame says where it went.
struct FrameProfile {
    double input = 0;     // queued input, the first Starts
    double fixed = 0;     // the fixed steps: FixedUpdate and the systems' steps (physics)
    double update = 0;    // Start and Update
    double routines = 0;  // the systems' polls, routines and delayed invocations
    double late = 0;      // LateUpdate
    double present = 0;   // OnGUI and the backend's present (the draw)
    double end = 0;       // removals, a scene load, the systems' end (the store's commit)
};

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
    // The services game code reaches through the engine. Each is also a system of the frame
    // (the store commits at its end and then the device clock moves on by the frame's time;
    // the network and the picture cache are polled before the routines), added here; the
    // concrete type is the caller's, so the engine needs none.
    template <class Store>
    void SetStore(Store* store) {
        Replace(storeSystem_, store);
        store_ = store;
    }
    template <class Client>
    void SetHttp(Client* http) {
        Replace(httpSystem_, http);
        http_ = http;
    }
    template <class Cache>
    void SetImageCache(Cache* images) {
        Replace(imagesSystem_, images);
        images_ = images;
    }
    void SetStore(std::nullptr_t) {
        Replace(storeSystem_, nullptr);
        store_ = nullptr;
    }
    void SetHttp(std::nullptr_t) {
        Replace(httpSystem_, nullptr);
        http_ = nullptr;
    }
    void SetImageCache(std::nullptr_t) {
        Replace(imagesSystem_, nullptr);
        images_ = nullptr;
    }
    template <class D>
    void SetDevice(D* device) {
        Replace(deviceSystem_, device);
        device_ = device;
    }
    PreferenceStore& prefs() const;
    Device& device() const;
    bool hasStore() const { return store_ != nullptr; }
    bool hasDevice() const { return device_ != nullptr; }
    HttpClient* http() const { return http_; }  // optional, like the picture cache
    ImageCache* imageCache() const { return images_; }

    // Systems take part in the frame at their moments (EngineSystem), in the order added. A
    // system removes itself before it goes.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // State a package keeps per run (the listener's volume, the game's rule hooks): made on
    // first use, gone with the engine.
    template <class T>
    T& State() {
        std::shared_ptr<void>& slot = state_[&TypeKey<T>::key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // A service of a package (the physics world), by its type; null when the run has none.
    template <class T>
    void Provide(T* service) {
        if (service)
            state_[&TypeKey<T*>::key] = std::shared_ptr<void>(service, [](void*) {});
        else
            state_.erase(&TypeKey<T*>::key);
    }
    template <class T>
    T* Service() const {
        auto it = state_.find(&TypeKey<T*>::key);
        return it == state_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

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
    const TimeState& time() const { return time_; }
    // A replay starts its battle on the clocks the recorded one started on: game and real
    // time, the frame count, and what the frame clock had gathered towards its next step.
    void SetTime(const TimeState& time, double accumulated);
    // A frame is running (its input phase included), rather than the run being between frames.
    bool inFrame() const { return inFrame_; }
    // The run's one generator: a recording keeps its state, a replay starts from that state.
    std::mt19937& random() { return random_; }
    // Off by default: measuring costs a few clock reads a frame.
    void SetProfiling(bool on) { profiling_ = on; }
    const FrameProfile& profile() const { return profile_; }
    // Called after the overlay step, before the end of the frame: a backend draws the frame
    // (the scene, the canvases and the overlay's list) and shows it.
    void SetPresent(std::function<void()> present) { present_ = std::move(present); }
    // Calls `call` on each awake component of an active object, in order, as the engine calls
    // a component (a throw is reported and the pass goes on); stops once the object goes
    // inactive or away, or `goOn` says no more. For callbacks a package raises (trigger entries).
    void CallAwakeComponents(GameObject& object, const std::function<void(Component&)>& call,
                             const std::function<bool()>& goOn);
    // Input events (clicks, slider moves) from a backend or a script: run in the next frame's
    // input phase, before anything else of that frame.
    void QueueInput(std::function<void()> action);

    // The app goes to the background (true) or comes back (false).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    // The run ends: every system's Shutdown (the store commits and folds its log).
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
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    template <class T>
    struct TypeKey {
        static inline const char key = 0;
    };

    void Replace(EngineSystem*& slot, EngineSystem* system) {
        if (slot) RemoveSystem(*slot);
        slot = system;
        if (system) AddSystem(*system);
    }

    template <class F>
    void Call(const Component* c, F&& f);
    void Resume(RoutineEntry& e);
    void SweepRoutines();
    void EndBuild();
    void Sync(Component& c);
    void RunStarts();
    template <class F>
    void ForEachActive(F&& call);
    void RunFixedStep();
    template <class F>
    void ForEachSystem(F&& call);
    void RunRoutines();
    void RunInvokes();
    void EndOfFrame(double realDt);
    void RemovePending();
    void RemoveRoots(bool includeKept);
    void RemoveTree(GameObject& o);
    void FreeDead();
    void DoLoadScene(int buildIndex);
    std::string UniqueChildName(GameObject* parent, const std::string& base);

    static inline Engine* current_ = nullptr;

    EngineConfig config_;
    EventLog events_;
    TimeState time_;
    std::mt19937 random_;
    OverlayState overlay_;
    PreferenceStore* store_ = nullptr;
    Device* device_ = nullptr;
    HttpClient* http_ = nullptr;
    ImageCache* images_ = nullptr;
    EngineSystem* storeSystem_ = nullptr;
    EngineSystem* deviceSystem_ = nullptr;
    EngineSystem* httpSystem_ = nullptr;
    EngineSystem* imagesSystem_ = nullptr;
    std::vector<EngineSystem*> systems_;
    std::unordered_map<const void*, std::shared_ptr<void>> state_;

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
    std::vector<std::function<void()>> input_;

    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int buildingScene_ = -1;
    std::vector<std::pair<std::string, int>> templateCounters_;

    FrameClock clock_;
    double alpha_ = 0;
    std::function<void()> present_;
    bool appPaused_ = false;
    bool profiling_ = false;
    FrameProfile profile_;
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
