#pragma once
// A store that keeps everything in memory and forgets it with the object: for tests and tools
// that must not touch the disk. It counts saves, commits and checkpoints so that tests can
// check that a step saves where it has to.
#include <map>

#include "platform/store/PreferenceStore.h"

namespace ry {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    std::optional<PrefValue> Get(std::string_view key) const override;

    void Save() override { ++saveCount_; }
    void Commit() override { ++commitCount_; }
    void RequestCheckpoint() override { ++checkpointRequests_; }
    void Checkpoint() override { ++checkpointCount_; }

    std::vector<std::pair<std::string, PrefValue>> Entries() const override;

    int SaveCount() const { return saveCount_; }
    int CommitCount() const { return commitCount_; }
    int CheckpointRequests() const { return checkpointRequests_; }
    int CheckpointCount() const { return checkpointCount_; }

private:
    template <typename T>
    void Set(std::string_view key, T value);

    std::map<std::string, PrefValue, std::less<>> values_;
    int saveCount_ = 0;
    int commitCount_ = 0;
    int checkpointRequests_ = 0;
    int checkpointCount_ = 0;
};

}  // namespace ry
