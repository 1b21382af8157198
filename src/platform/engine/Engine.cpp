/*
 * Owns the game objects, drives their callbacks frame by frame and loads scenes. Destroy,
 * LoadScene and QueueInput only record a request, which Frame works off at a set point. Sync
 * brings a component's callbacks in line with its active and enabled flags, RunStarts then gives
 * it Start, and ForEachActive reaches only started components. Removal has two steps: RemoveTree
 * runs the last callbacks and marks objects dead, and FreeDead releases the memory once the passes
 * are over. Component callbacks go through Call, so a std::exception from one is reported and the
 * others still run.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/engine/Random.h"

namespace ry {

namespace {
// Waits end on the first frame whose clock has reached them; the margin absorbs the rounding
// of sixty frames of 1/60 s adding up to a hair under one second.
constexpr double kWaitEpsilon = 1e-6;
// An OnDestroy may spawn (a wreck, an explosion) and what it spawns goes the same way; a chain
// that never stops spawning is cut off here.
constexpr int kMaxTeardownPasses = 16;
}  // namespace

// One running routine. Setting done only marks it; the coroutine frame lives until SweepRoutines
// or the engine's destructor destroys the handle, since the entry itself does not.
struct Engine::RoutineEntry {
    Ref<Component> owner;
    Routine::Handle handle;
    bool done = false;
    long suspendedIn = -1;  // the frame of its last wait
};

// One delayed call, kept by name and looked up in the owner's table when it falls due. A cancelled
// entry stays in the list until RunInvokes clears it out.
struct Engine::InvokeEntry {
    Ref<Component> owner;
    std::string method;
    // In game time (time_.time), so it moves with the scaled clock.
    double due = 0;
    double rate = 0;
    bool repeat = false;
    bool cancelled = false;
};

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(Random::Seeded(config.seed)),
      clock_(config.fixedDeltaTime, 0.25, config.maxCatchUpSteps) {
    // Checked before the statics are touched: a second engine that throws here leaves the first
    // one current, and its own destructor does not run.
    if (current_) throw std::logic_error("only one engine may exist at a time");
    current_ = this;
    time_.fixedDeltaTime = static_cast<float>(config.fixedDeltaTime);
    // The static accessors point straight into this engine's members, so the engine must stay
    // where it is while it lives.
    Time::current_ = &time_;
    Random::current_ = &random_;
    GUI::current_ = &overlay_;
}

Engine::~Engine() {
    // Tear down as a quit would: every object gets OnDisable/OnDestroy, so static instances
    // clear themselves and the next engine starts clean.
    RemoveRoots(true);
    // Frames go before objects_, because a frame's locals may still refer to components as they
    // unwind.
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    // Back to the idle instances, so the statics do not point into a dead engine.
    Time::current_ = &Time::idle_;
    Random::current_ = &Random::idle_;
    GUI::current_ = &GUI::idle_;
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

// Throws when no store has been set, so callers get a usable reference or an exception.
PreferenceStore& Engine::prefs() const {
    if (!store_) throw std::logic_error("the engine has no preference store");
    return *store_;
}

Device& Engine::device() const {
    if (!device_) throw std::logic_error("the engine has no device");
    return *device_;
}

template <class F>
void Engine::Call(const Component* c, F&& f) {
    // The guard around calls into game code: the error is counted and logged under the component's
    // path, and the pass goes on with the next one.
    try {
        f();
    } catch (const std::exception& e) {
        ReportError(c, e.what());
    }
}

// Counts the error, emits it as an event and prints it. A null component, as for input actions and
// systems, gives an empty path and drops the "in" part of the printed line.
void Engine::ReportError(const Component* where, std::string_view what) {
    ++errorCount_;
    std::string path = where && where->gameObject_ ? PathOf(*where->gameObject_) : std::string();
    events_.Emit({{"event", "error"}, {"object", path}, {"message", std::string(what)}});
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "ramyard: error%s%s: %.*s\n", path.empty() ? "" : " in ", path.c_str(),
                 static_cast<int>(what.size()), what.data());
}

// --- objects -------------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    // While a scene is being built its index wins over the active one; a parent's scene, set
    // below, overrides both.
    o->scene_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
    if (parent) {
        o->parent_ = parent;
        o->scene_ = parent->scene_;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    // Objects are appended here and compaction keeps their order, so searches by name return the
    // oldest match.
    objects_.push_back(std::move(owned));
    return o;
}

// Numbers copies per base name: the first "Crate" becomes Crate_1, the next Crate_2. The counter
// is shared by all parents, so a copy under another parent goes on with Crate_3.
std::string Engine::UniqueChildName(GameObject* parent, const std::string& base) {
    auto it = std::find_if(templateCounters_.begin(), templateCounters_.end(),
                           [&](auto& p) { return p.first == base; });
    if (it == templateCounters_.end()) {
        templateCounters_.emplace_back(base, 0);
        it = templateCounters_.end() - 1;
    }
    // The counter alone is not enough: it restarts with each scene load while kept objects stay,
    // and a name may have been given by hand. Without a parent only other roots count as clashes.
    auto taken = [&](const std::string& n) {
        if (parent) return parent->Child(n) != nullptr;
        for (auto& o : objects_)
            if (o && o->alive() && !o->parent_ && o->name_ == n) return true;
        return false;
    };
    std::string name;
    do name = base + "_" + std::to_string(++it->second);
    while (taken(name));
    return name;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                GameObject* parent) {
    // Holds back Awake and OnEnable until the prefab is fully built, so the components wake with
    // their siblings and children in place.
    BuildScope scope(*this);
    GameObject* root = CreateGameObject(UniqueChildName(parent, prefab.name), parent);
    root->transform().SetPositionAndRotation(position, rotation);
    if (prefab.build) prefab.build(*root);
    return root;
}

// Only queues the object; it stays alive and keeps getting calls until RemovePending runs. The
// flag makes a second request, or one for an object already being removed, do nothing.
void Engine::Destroy(GameObject* object) {
    if (!object || !object->alive() || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    pendingDestroy_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->alive() || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentDestroy_.push_back(component);
}

// Runs OnDisable and OnDestroy before returning, but the memory still waits for FreeDead, so a
// pass that holds the pointer can go on checking alive().
void Engine::DestroyImmediate(GameObject* object) {
    if (object && object->alive()) RemoveTree(*object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->alive()) return;
    // The flag goes on the root because RemoveRoots looks at roots only; a child is kept by
    // keeping its whole tree.
    GameObject& root = object->root();
    root.keepOnLoad_ = true;
}

std::vector<GameObject*> Engine::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o && o->alive()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->alive() && !o->parent_) out.push_back(o.get());
    return out;
}

std::size_t Engine::objectCount() const {
    std::size_t n = 0;
    for (auto& o : objects_)
        if (o && o->alive()) ++n;
    return n;
}

// Returns active objects only. A plain name matches at any depth, while a name with a slash is
// followed from a root; inactive objects along the way show up in the final check.
GameObject* Engine::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = FindPath(nameOrPath);
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    for (auto& o : objects_)
        if (o && o->alive() && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

// Follows the path one name at a time, inactive objects included. For "Level/Crate", the first
// part picks a root called Level and the second asks it for its child Crate. An empty part, as in
// "/Crate", "Level/" or an empty path, gives null.
GameObject* Engine::FindPath(std::string_view path) const {
    GameObject* at = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return nullptr;
        if (!at) {
            for (auto& o : objects_)
                if (o && o->alive() && !o->parent_ && o->name_ == part) {
                    at = o.get();
                    break;
                }
        } else {
            at = at->Child(part);
        }
        if (!at) return nullptr;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return at;
}

std::string Engine::PathOf(const GameObject& object) {
    std::string path = object.name_;
    for (const GameObject* p = object.parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

// --- activation and lifecycle --------------------------------------------------------------------

void Engine::OnAttached(Component& c) {
    // During a build the component is only noted; EndBuild syncs it once the outermost build ends.
    if (buildDepth_ > 0)
        deferred_.emplace_back(&c);
    else
        Sync(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (buildDepth_ > 0)
        deferred_.emplace_back(&c);
    else
        Sync(c);
}

void Engine::OnActiveChanged(GameObject& o) {
    // Recompute activeInHierarchy under `o`; only objects whose flag changed get calls.
    std::vector<GameObject*> changed;
    auto walk = [&](auto&& self, GameObject& g, bool parentActive) -> void {
        bool now = parentActive && g.activeSelf_;
        if (now != g.activeInHierarchy_) {
            g.activeInHierarchy_ = now;
            changed.push_back(&g);
        }
        for (auto* ch : g.children_) self(self, *ch, now);
    };
    // Flags are settled for the whole subtree before the first callback, so game code sees a
    // consistent hierarchy. Switching on a child under an inactive parent leaves its flag false,
    // and nothing is called.
    walk(walk, o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
    if (changed.empty()) return;

    // Deactivation ends routines for good: they are marked before the callbacks run, and
    // activating the object again does not bring them back.
    for (auto* g : changed) {
        if (g->activeInHierarchy_) continue;
        for (auto& e : routines_) {
            Component* owner = e->owner.get();
            if (owner && owner->gameObject_ == g) e->done = true;
        }
    }
    for (auto* g : changed) {
        Ref<GameObject> keep(g);
        // Indexed, with the size read again each time, because a callback may add components or
        // destroy the object.
        for (std::size_t j = 0; j < g->components_.size(); ++j) {
            if (!keep) break;
            Component& c = *g->components_[j];
            if (buildDepth_ > 0)
                deferred_.emplace_back(&c);
            else
                Sync(c);
        }
    }
}

// Compares what the component should be with what it has been told, and makes the calls that are
// missing. Calling it twice with nothing changed does nothing, so duplicates in the deferred list
// do no harm. Awake needs only an active object, so a disabled component is awoken too but gets no
// OnEnable.
void Engine::Sync(Component& c) {
    if (!c.alive()) return;
    GameObject& o = *c.gameObject_;
    if (!o.alive()) return;
    if (o.activeInHierarchy_ && !c.awoken_) {
        // Set before the call, here and for the enabled state below, so a nested Sync from inside
        // the callback does not repeat it. A callback that throws still counts as made.
        c.awoken_ = true;
        Call(&c, [&] { c.Awake(); });
        if (!c.alive()) return;
    }
    // Worked out after Awake, which may have disabled the component or switched its object off.
    bool want = o.activeInHierarchy_ && c.enabledSelf_;
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        Call(&c, [&] { c.OnEnable(); });
        // Start waits for RunStarts. startQueued_ keeps a component that is switched off and on
        // again before then from being queued twice.
        if (c.alive() && !c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        Call(&c, [&] { c.OnDisable(); });
    }
}

void Engine::EndBuild() {
    // Builds nest, as when a scene's builder instantiates prefabs; only the end of the outermost
    // one wakes the components.
    if (--buildDepth_ > 0) return;
    // Moved out first, since an Awake may start a build of its own that fills and drains deferred_
    // while this loop runs.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& r : pending)
        if (Component* c = r.get()) Sync(*c);
}

void Engine::RunStarts() {
    // Repeats until the queue stays empty: a Start that spawns objects gets their components
    // started in this same call.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& r : queue) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            // A component disabled before its Start is queued again when next enabled.
            if (c->started_ || !c->enabledState_) continue;
            c->started_ = true;
            Call(c, [&] { c->Start(); });
        }
    }
}

template <class F>
void Engine::ForEachActive(F&& call) {
    // Objects created during the pass join from the next pass; objects removed during it are
    // skipped (removal only kills them, memory is freed at the end of the frame).
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (!o || !o->alive() || !o->activeInHierarchy_) continue;
        // Components added during the pass wait for the next one, like new objects.
        const std::size_t m = o->components_.size();
        for (std::size_t j = 0; j < m; ++j) {
            Component* c = o->components_[j].get();
            // started_ is needed as well: a component enabled in the middle of a pass gets no
            // Update before its Start.
            if (!c->alive() || !c->enabledState_ || !c->started_) continue;
            Call(c, [&] { call(*c); });
            if (!o->alive() || !o->activeInHierarchy_) break;
        }
    }
}

// Removes an object with all its children in stages over the whole tree: every OnDisable, then
// every OnDestroy, then the kill. During the callbacks the tree's objects are still alive and can
// reach each other.
void Engine::RemoveTree(GameObject& o) {
    if (!o.alive()) return;
    // Leaves the parent first, so the parent's child list never holds a dead object.
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    }
    std::vector<GameObject*> tree;
    auto collect = [&](auto&& self, GameObject& g) -> void {
        tree.push_back(&g);
        for (auto* ch : g.children_) self(self, *ch);
    };
    collect(collect, o);
    // Makes a Destroy on one of these objects from the callbacks below do nothing.
    for (auto* g : tree) g->destroyRequested_ = true;
    for (auto* g : tree)
        for (std::size_t j = 0; j < g->components_.size(); ++j) {
            Component& c = *g->components_[j];
            if (c.alive() && c.enabledState_) {
                c.enabledState_ = false;
                Call(&c, [&] { c.OnDisable(); });
            }
        }
    for (auto* g : tree)
        for (std::size_t j = 0; j < g->components_.size(); ++j) {
            Component& c = *g->components_[j];
            // A component that never woke, because its object was never active, gets no OnDestroy
            // either.
            if (c.alive() && c.awoken_) Call(&c, [&] { c.OnDestroy(); });
        }
    for (auto* g : tree) {
        for (auto& c : g->components_) c->Kill();
        g->activeInHierarchy_ = false;
        g->Kill();
    }
    // Tells FreeDead there is something to release; without it FreeDead returns at once.
    compactNeeded_ = true;
}

// Releases what RemoveTree and RemovePending killed. It deletes objects, so it must run only when
// no loop over objects or components is under way.
void Engine::FreeDead() {
    if (!compactNeeded_) return;
    compactNeeded_ = false;
    // Nothing may outlive what it points at: routine frames go before their components (a
    // frame's locals may still touch them as they unwind), and requests for removed objects go
    // before the objects.
    SweepRoutines();
    // These lists hold plain pointers, and alive() can be asked only while the object's memory
    // still exists.
    std::erase_if(pendingDestroy_, [](GameObject* o) { return !o->alive(); });
    std::erase_if(pendingComponentDestroy_, [](Component* c) { return !c->alive(); });
    for (auto& o : objects_) {
        if (!o) continue;
        if (!o->alive()) {
            o.reset();
            continue;
        }
        auto& comps = o->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return !c->alive(); }),
                    comps.end());
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    graveyard_.clear();
    componentGraveyard_.clear();
}

// --- routines and invocations
// ---------------------------------------------------------------------

void Engine::StartRoutine(Component& owner, Routine routine) {
    if (!owner.alive() || !owner.gameObject_->activeInHierarchy_) {
        ReportError(&owner, "a routine cannot start on an inactive object");
        return;
    }
    // From here on the entry is responsible for the coroutine frame; a routine without one is
    // dropped.
    Routine::Handle h = routine.Release();
    if (!h) return;
    // The entry has its own allocation, so the reference used by Resume stays valid when the
    // routine starts others and the list grows.
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{Ref<Component>(&owner), h}));
    Resume(*routines_.back());
}

void Engine::Resume(RoutineEntry& e) {
    auto& promise = e.handle.promise();
    // Cleared so that an old wait cannot carry over; the routine sets its next one before it
    // suspends again.
    promise.wait = WaitKind::None;
    e.handle.resume();
    // Recorded after every run, so RunRoutines leaves the routine alone for the rest of this
    // frame.
    e.suspendedIn = time_.frameCount;
    if (e.handle.done()) {
        e.done = true;
        // An exception in a routine does not come out of resume(); it is kept in the promise and
        // thrown again here to get at its message.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& ex) {
                ReportError(e.owner.get(), ex.what());
            } catch (...) {
                ReportError(e.owner.get(), "a routine threw");
            }
        }
    }
}

// Only marks the entries, because a routine may stop its own component's routines, and a coroutine
// must not be destroyed while it runs.
void Engine::StopRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner) e->done = true;
}

// Leaves out entries that are finished or whose owner is gone or inactive, though they may still
// be in the list until the next sweep.
std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) {
        return !e->done && e->owner.get() && e->owner->gameObject().activeInHierarchy();
    }));
}

void Engine::RunRoutines() {
    // Routines started during the pass have already run to their first wait, so they join from the
    // next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.done) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->gameObject_->activeInHierarchy_) {
            e.done = true;
            continue;
        }
        // A wait lasts into a later frame, even when it started before this frame's routine
        // pass (in Start, Update, an input action): NextFrame means the next frame.
        if (e.suspendedIn >= time_.frameCount) continue;
        auto& p = e.handle.promise();
        bool due = false;
        // A suspension that set no wait counts as NextFrame. A Condition is asked once per frame,
        // and a missing one is met at once.
        switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Scaled:
                due = time_.time + kWaitEpsilon >= p.until;
                break;
            case WaitKind::Realtime:
                due = time_.unscaledTime + kWaitEpsilon >= p.until;
                break;
            case WaitKind::Condition:
                due = !p.condition || p.condition(p.conditionArg);
                break;
        }
        if (due) Resume(e);
    }
    SweepRoutines();
}

// Destroys the frames first and drops the entries after, since erasing an entry does not free its
// frame. Entries whose owner is gone go too, even if nobody marked them done.
void Engine::SweepRoutines() {
    auto dead = [](const std::unique_ptr<RoutineEntry>& e) { return e->done || !e->owner.get(); };
    for (auto& e : routines_)
        if (dead(e) && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

void Engine::ScheduleInvoke(Component& owner, std::string_view method, double delay, double rate) {
    owner.Invokable(method);  // an unknown name throws here, at the call that named it
    auto e = std::make_unique<InvokeEntry>();
    e->owner = Ref<Component>(&owner);
    e->method = std::string(method);
    // A negative delay counts as zero. At time 10, a delay of 2 with a rate of 0.5 falls due at
    // 12, then 12.5, then 13; a rate of 0 gives one call.
    e->due = time_.time + std::max(0.0, delay);
    e->rate = rate;
    e->repeat = rate > 0;
    invokes_.push_back(std::move(e));
}

// An empty name matches all of the owner's calls. Entries are only marked, so this may be called
// from inside an invoked method while RunInvokes walks the list.
void Engine::CancelInvokes(const Component& owner, std::string_view method) {
    for (auto& e : invokes_)
        if (e->owner.get() == &owner && (method.empty() || e->method == method))
            e->cancelled = true;
}

bool Engine::HasInvoke(const Component& owner, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](auto& e) {
        return !e->cancelled && e->owner.get() == &owner && (method.empty() || e->method == method);
    });
}

void Engine::RunInvokes() {
    // Calls scheduled by an invoked method wait for the next frame, even with no delay.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        InvokeEntry& e = *invokes_[i];
        if (e.cancelled) continue;
        // Only the owner's existence matters: calls run on disabled components and inactive
        // objects as well.
        Component* owner = e.owner.get();
        if (!owner) {
            e.cancelled = true;
            continue;
        }
        if (time_.time + kWaitEpsilon < e.due) continue;
        // Settled before the call, so a method may cancel its own repetition or schedule itself
        // anew. The next time counts from the due time, not from now: due at 12 with rate 0.5 and
        // run at 12.01, it is next due at 12.5. A late call runs once per frame until it has
        // caught up.
        if (e.repeat)
            e.due += e.rate;
        else
            e.cancelled = true;
        std::string method = e.method;  // the call may schedule more and move the table
        Call(owner, [&] { owner->Invokable(method)(); });
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](auto& e) { return e->cancelled || !e->owner.get(); }),
                   invokes_.end());
}

// --- scenes --------------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    if (buildIndex < 0) throw std::invalid_argument("a build index is never negative");
    // Indexes may be registered in any order: starting with 3 makes four slots, and 0 to 2 stay
    // empty, which HasScene reports as absent. Registering an index again replaces its scene.
    if (scenes_.size() <= static_cast<std::size_t>(buildIndex))
        scenes_.resize(static_cast<std::size_t>(buildIndex) + 1);
    scenes_[static_cast<std::size_t>(buildIndex)] = {std::move(name), std::move(build)};
}

bool Engine::HasScene(int buildIndex) const {
    return buildIndex >= 0 && static_cast<std::size_t>(buildIndex) < scenes_.size() &&
           scenes_[static_cast<std::size_t>(buildIndex)].build;
}

// An unknown index throws here, at the caller. A known one is only noted for EndOfFrame, so the
// last request in a frame wins.
void Engine::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex))
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    pendingScene_ = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex))
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    if (inFrame_) {
        // The running pass still holds the objects a load would free.
        pendingScene_ = buildIndex;
        return;
    }
    // Drops an earlier request, which would otherwise replace this scene at the end of the next
    // frame.
    pendingScene_ = -1;
    DoLoadScene(buildIndex);
    RemovePending();
    SweepRoutines();
    FreeDead();
}

// Swaps scenes in a fixed order: systems hear of the unloading, old roots go and are freed, the
// new scene is built and woken, and systems hear that it is loaded. The components get Start
// later, from RunStarts.
void Engine::DoLoadScene(int buildIndex) {
    // A negative index means no scene is active yet, so there is nothing to announce.
    if (activeScene_ >= 0)
        ForEachSystem([scene = activeScene_](EngineSystem& s) { s.SceneUnloading(scene); });
    // Destroy requests made by the unloading scene for kept objects still hold; FreeDead drops
    // the rest.
    RemoveRoots(false);
    // Numbering starts over, so the names of copies in a scene do not depend on the scenes before
    // it.
    templateCounters_.clear();
    FreeDead();
    ForEachSystem([&](EngineSystem& s) { s.SceneBuilding(buildIndex); });
    activeScene_ = buildIndex;
    buildingScene_ = buildIndex;
    {
        // The block ends the build before buildingScene_ is reset, so Awake and OnEnable run
        // before the event and SceneLoaded below.
        BuildScope scope(*this);
        scenes_[static_cast<std::size_t>(buildIndex)].build(*this);
    }
    buildingScene_ = -1;
    events_.Emit({{"event", "scene"}, {"index", buildIndex}});
    ForEachSystem([&](EngineSystem& s) { s.SceneLoaded(buildIndex); });
}

// --- the frame -----------------------------------------------------------------------------------

void Engine::CallAwakeComponents(GameObject& o, const std::function<void(Component&)>& call,
                                 const std::function<bool()>& goOn) {
    // Reaches awoken components even if they are disabled. goOn is asked before the first call and
    // after each one, so the caller can stop the round midway.
    if (!o.alive() || !o.activeInHierarchy_ || !goOn()) return;
    for (std::size_t j = 0; j < o.components_.size(); ++j) {
        Component* c = o.components_[j].get();
        if (!c->alive() || !c->awoken_) continue;
        Call(c, [&] { call(*c); });
        if (!o.alive() || !o.activeInHierarchy_ || !goOn()) return;
    }
}

// The action runs at the start of the next Frame; one queued by a running action waits for the
// frame after.
void Engine::QueueInput(std::function<void()> action) {
    input_.push_back(std::move(action));
}

// Systems are called in the order they were added, and adding one twice has no effect. Only the
// pointer is kept, so a system must be removed before it is destroyed.
void Engine::AddSystem(EngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end())
        systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems_, &system);
}

template <class F>
void Engine::ForEachSystem(F&& call) {
    // A system may add or remove systems from its call; the pass sees those it started with
    // that are still there.
    const std::vector<EngineSystem*> systems = systems_;
    for (EngineSystem* s : systems)
        if (std::find(systems_.begin(), systems_.end(), s) != systems_.end())
            Call(nullptr, [&] { call(*s); });
}

// Every FixedUpdate runs before the systems step, so forces and moves set there count in the same
// step.
void Engine::RunFixedStep() {
    ForEachActive([](Component& c) { c.FixedUpdate(); });
    const float dt = time_.fixedDeltaTime;
    ForEachSystem([dt](EngineSystem& s) { s.FixedStep(dt); });
}

// The frame, in this order:
//   1 input                 queued clicks, slider moves and typing
//   2 fixed steps (0..n)    each: FixedUpdate, physics step, trigger callbacks
//   3 Update                (Start first, for components not started yet)
//   4 routines, then delayed invocations that are due
//   5 LateUpdate
//   6 render
//   7 immediate-mode overlay (OnGUI), then the backend presents the frame
//   8 end of frame          destroyed objects removed, a requested scene load (which asks
//                           the store for a checkpoint beside the next frames), store commit
void Engine::Frame(double realDt) {
    // Cleared by the destructor, so the flag is also reset when an exception leaves the frame.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    using Clock = std::chrono::steady_clock;
    Clock::time_point mark;
    if (profiling_) mark = Clock::now();
    // When profiling, the time since the last mark is the phase's.
    auto lap = [&](double& phase) {
        if (!profiling_) return;
        const auto now = Clock::now();
        phase = std::chrono::duration<double, std::micro>(now - mark).count();
        mark = now;
    };
    // Raised before anything runs: routines compare it with the frame of their last wait.
    ++time_.frameCount;
    FrameClock::Advance adv = clock_.Step(realDt, time_.timeScale);
    time_.unscaledDeltaTime = static_cast<float>(realDt);
    time_.unscaledTime += realDt;
    time_.deltaTime = static_cast<float>(adv.scaledDt);
    time_.time += adv.scaledDt;
    alpha_ = adv.alpha;

    // Taken out of the member first, so actions can queue more input without changing the list
    // being walked.
    auto input = std::move(input_);
    input_.clear();
    for (auto& action : input) Call(nullptr, action);

    // Objects spawned by input get their Start before the first FixedUpdate.
    RunStarts();
    lap(profile_.input);
    if (adv.fixedSteps > 0) {
        // During fixed steps deltaTime holds the fixed step. With a deltaTime of 0.033 and a step
        // of 0.02, FixedUpdate reads 0.02 and Update reads 0.033 again.
        float frameDelta = time_.deltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        for (int s = 0; s < adv.fixedSteps; ++s) {
            time_.fixedTime += time_.fixedDeltaTime;
            RunFixedStep();
        }
        time_.deltaTime = frameDelta;
    }
    lap(profile_.fixed);

    // A second round for what the fixed steps and their callbacks spawned or enabled.
    RunStarts();
    ForEachActive([](Component& c) { c.Update(); });
    lap(profile_.update);

    // Ahead of the routines, so a routine waiting on a condition can see this frame's results from
    // the systems.
    ForEachSystem([](EngineSystem& s) { s.Poll(); });
    RunRoutines();
    RunInvokes();
    lap(profile_.routines);

    ForEachActive([](Component& c) { c.LateUpdate(); });
    lap(profile_.late);

    GUI::BeginFrame();
    ForEachActive([](Component& c) { c.OnGUI(); });
    if (present_) present_();
    lap(profile_.present);

    EndOfFrame(realDt);
    lap(profile_.end);
}

// Copies into time_ rather than replacing it, so Time::current_ stays valid. The clock's
// accumulated remainder is set along with it to keep fixed steps in line.
void Engine::SetTime(const TimeState& time, double accumulated) {
    time_ = time;
    clock_.SetAccumulated(accumulated);
}

void Engine::EndOfFrame(double realDt) {
    // Requests from the old scene are carried out before it is unloaded.
    RemovePending();
    if (pendingScene_ >= 0) {
        int scene = pendingScene_;
        pendingScene_ = -1;
        DoLoadScene(scene);
        // What the new scene destroyed as it woke (a second copy of a singleton) goes before
        // it ever starts.
        RemovePending();
    }
    SweepRoutines();
    FreeDead();
    // Systems come last and see the world after removals and a scene load.
    ForEachSystem([realDt](EngineSystem& s) { s.EndOfFrame(realDt); });
}

void Engine::RemovePending() {
    // Loops because OnDisable and OnDestroy may request more removals, which are then carried out
    // in the same call.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // If a parent and its child were both requested, the first removal of the parent kills the
        // child too, and RemoveTree returns at once for a dead object.
        for (auto* o : objects) RemoveTree(*o);
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto* c : comps) {
            // The component may have gone with its object just above.
            if (!c->alive()) continue;
            if (c->enabledState_) {
                c->enabledState_ = false;
                Call(c, [&] { c->OnDisable(); });
            }
            if (c->awoken_) Call(c, [&] { c->OnDestroy(); });
            c->Kill();
            compactNeeded_ = true;
        }
    }
}

// Removes root objects until a pass finds none left to remove; kept roots survive unless
// includeKept is set. With at most 16 passes, an endless chain of spawning ends in a reported
// error instead of a hang.
void Engine::RemoveRoots(bool includeKept) {
    for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
        bool removed = false;
        // RootObjects returns a copy, so removing and spawning do not disturb the loop; new roots
        // are found by the next pass.
        for (auto* root : RootObjects())
            if (includeKept || !root->keepOnLoad_) {
                RemoveTree(*root);
                removed = true;
            }
        if (!removed) return;
    }
    ReportError(nullptr, "objects kept spawning more objects as they were destroyed");
}

void Engine::SetApplicationPaused(bool paused) {
    appPaused_ = paused;
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (!o || !o->alive() || !o->activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            // Unlike Update, this does not wait for Start: being enabled is enough.
            if (c->alive() && c->enabledState_) Call(c, [&] { c->OnApplicationPause(paused); });
        }
    }
    ForEachSystem([paused](EngineSystem& s) { s.ApplicationPaused(paused); });
}

// Tells the systems only; the objects get their last callbacks when the engine is destroyed.
void Engine::Shutdown() {
    ForEachSystem([](EngineSystem& s) { s.Shutdown(); });
}

// --- free functions ------------------------------------------------------------------------------

GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation) {
    // These functions forward to the running engine, and Current throws std::logic_error when
    // there is none.
    return Engine::Current().Instantiate(prefab, position, rotation);
}
void Destroy(GameObject* object) {
    Engine::Current().Destroy(object);
}
void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}
GameObject* Find(std::string_view nameOrPath) {
    return Engine::Current().Find(nameOrPath);
}
void LoadScene(int buildIndex) {
    Engine::Current().LoadScene(buildIndex);
}
// Also throws if the engine runs without a store, and GetDevice does the same without a device.
PreferenceStore& Prefs() {
    return Engine::Current().prefs();
}
Device& GetDevice() {
    return Engine::Current().device();
}

}  // namespace ry
