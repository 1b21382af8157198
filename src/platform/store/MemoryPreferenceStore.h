#pragma once
// A store that keeps everything in memory and forgets it with the object: for tests and tools
// that must not touch the disk. It counts saves, commits and checkpoints so that tests can
// check that a step saves where it has to, and can act as if its disk were full.
#include "platform/store/PrefValues.h"
#include "platform/store/PreferenceStore.h"

namespace ry {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
        return values_.GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, std::int32_t value) override { values_.SetInt(key, value); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return values_.GetFloat(key, defaultValue);
    }
    void SetFloat(std::string_view key, float value) override { values_.SetFloat(key, value); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return values_.GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        values_.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return values_.Contains(key); }
    std::optional<PrefValue> Get(std::string_view key) const override { return values_.Get(key); }

    void Save() override {
        ++saveCount_;
        WriteOut();
    }
    void Commit() override {
        ++commitCount_;
        WriteOut();
    }
    bool StorageFull() const override { return failing_; }
    // While set, commits and saves keep what is pending, as a store on a full disk does.
    void SetDiskFull(bool full) { diskFull_ = full; }
    void RequestCheckpoint() override { ++checkpointRequests_; }
    void Checkpoint() override { ++checkpointCount_; }

    std::vector<std::pair<std::string, PrefValue>> Entries() const override {
        return values_.Entries();
    }

    int SaveCount() const { return saveCount_; }
    int CommitCount() const { return commitCount_; }
    int CheckpointRequests() const { return checkpointRequests_; }
    int CheckpointCount() const { return checkpointCount_; }

private:
    void WriteOut() {
        if (!diskFull_) {
            values_.ForgetChanges();
            failing_ = false;
        } else if (!values_.Changed().empty()) {
            failing_ = true;
        }
    }

    PrefValues values_;
    bool diskFull_ = false;
    bool failing_ = false;
    int saveCount_ = 0;
    int commitCount_ = 0;
    int checkpointRequests_ = 0;
    int checkpointCount_ = 0;
};

}  // namespace ry
