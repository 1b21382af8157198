#pragma once
// The persistent key-value store of the player's progress: 32-bit integers, 32-bit floats
// and strings under case-sensitive keys. Reads always see the latest write of the run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace ry {

using PrefValue = std::variant<std::int32_t, float, std::string>;

// A system of the engine's frame: it commits at the end of every frame, asks for a checkpoint
// after a scene load, and commits and checkpoints on going to the background and at quit.
class PreferenceStore : public EngineSystem {
public:
    virtual ~PreferenceStore() = default;

    // A key holding another kind reads as the default, as if absent for that kind.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // The value under `key` as stored, whatever its kind; empty when absent.
    virtual std::optional<PrefValue> Get(std::string_view key) const = 0;

    // Makes every write so far durable, also against power loss.
    virtual void Save() = 0;

    // Called by the engine at the end of every frame, on going to the background and at
    // quit: commits the writes made since the last commit, cheaply, so that a crash loses
    // at most the frame in flight.
    virtual void Commit() = 0;

    // A store that logs its commits folds the log into its main file now and then; the frame's
    // commit never does. At a scene load the engine asks for it to run beside the next frames;
    // on going to the background and at quit it must be done when Checkpoint returns, as the
    // OS may end the process next. Stores without a log have nothing to do.
    virtual void RequestCheckpoint() {}
    virtual void Checkpoint() {}

    // Whether the latest commit failed for want of room on the device. Its writes are kept and
    // retried meanwhile; the player is told that progress is not being saved.
    virtual bool StorageFull() const { return false; }

    // Every stored key with its value, sorted by key (for the script runner and tests).
    virtual std::vector<std::pair<std::string, PrefValue>> Entries() const = 0;

    // --- the frame -------------------------------------------------------------------------
    void EndOfFrame(double) override { Commit(); }
    void SceneLoaded(int) override { RequestCheckpoint(); }
    void ApplicationPaused(bool paused) override {
        // The OS may kill a backgrounded app without another frame.
        if (!paused) return;
        Commit();
        Checkpoint();
    }
    void Shutdown() override {
        Commit();
        Checkpoint();
    }
};

}  // namespace ry
