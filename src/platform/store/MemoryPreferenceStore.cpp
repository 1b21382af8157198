/*
 * Keeps each value in a map from key to a variant, whose current alternative records the kind. The
 * typed setters go through Set, and the typed getters give the default both for an absent key and
 * for a value of another kind.
 */
#include "platform/store/MemoryPreferenceStore.h"

namespace ry {

template <typename T>
void MemoryPreferenceStore::Set(std::string_view key, T value) {
    // The lookup takes the view as it is, thanks to std::less<>, so a string is built only for a
    // new key. Assigning replaces the kind too: after SetInt("a", 3) and SetFloat("a", 1.5f),
    // GetInt("a", 7) returns 7.
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Copied, as the view's characters may not outlive the call.
    Set(key, std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

std::optional<PrefValue> MemoryPreferenceStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::pair<std::string, PrefValue>> MemoryPreferenceStore::Entries() const {
    // The map iterates in key order, so the result is sorted.
    return {values_.begin(), values_.end()};
}

}  // namespace ry
