#pragma once
// The values of a store by key, with the typed reads and writes every store shares, and the
// keys whose value changed since the store last wrote them out.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace ry {

class PrefValues {
public:
    struct Slot {
        PrefValue value;
        bool changed = false;
    };
    using Map = std::map<std::string, Slot, std::less<>>;
    using Item = Map::value_type;

    PrefValues();
    // The change list points into the map: a copy would point into the original.
    PrefValues(const PrefValues&) = delete;
    PrefValues& operator=(const PrefValues&) = delete;
    PrefValues(PrefValues&&) = default;
    PrefValues& operator=(PrefValues&&) = default;

    // A key holding another kind reads as the default, as if absent for that kind.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool Contains(std::string_view key) const { return map_.contains(key); }
    std::optional<PrefValue> Get(std::string_view key) const;
    // Sorted by key.
    std::vector<std::pair<std::string, PrefValue>> Entries() const;

    // Writing what the key already holds, bit for bit, is no change.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A value as the store's file already holds it: nothing to write back. The first one read
    // for a key stays.
    void Restore(std::string key, PrefValue value);
    void Clear();

    // Each key changed since the last ForgetChanges, once, in the order of its first change.
    const std::vector<Item*>& Changed() const { return changed_; }
    void ForgetChanges();
    // Only those of `written`, items of Changed(); the others stay, in their order.
    void ForgetChanges(const std::vector<Item*>& written);

private:
    template <typename T, typename V>
    void Set(std::string_view key, V&& value);

    Map map_;
    std::vector<Item*> changed_;
};

}  // namespace ry
