/*
 * Keeps typed values in an ordered map and, beside it, a list of pointers to the entries still to
 * be written out. The typed setters all go through Set, which flags an entry and lists it;
 * ForgetChanges takes flag and listing away together. An entry is in changed_ exactly when its
 * flag is set. The pointers stay good while keys are added, because std::map never moves its
 * nodes.
 */
#include "platform/store/PrefValues.h"

#include <bit>

namespace ry {

namespace {

bool SameValue(std::int32_t a, std::int32_t b) {
    return a == b;
}
// Bitwise, so that writing -0.0 over 0.0 is stored and a NaN is the same only as its own bits
// (== would call every NaN a change).
bool SameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameValue(const std::string& a, std::string_view b) {
    return a == b;
}

}  // namespace

PrefValues::PrefValues() {
    // A frame usually writes a handful of keys; the list must not allocate while it plays.
    changed_.reserve(64);
}

std::int32_t PrefValues::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = map_.find(key);
    if (it == map_.end()) return defaultValue;
    const auto* value = std::get_if<std::int32_t>(&it->second.value);
    return value ? *value : defaultValue;
}

float PrefValues::GetFloat(std::string_view key, float defaultValue) const {
    auto it = map_.find(key);
    if (it == map_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second.value);
    return value ? *value : defaultValue;
}

std::string PrefValues::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = map_.find(key);
    if (it != map_.end()) {
        if (const auto* value = std::get_if<std::string>(&it->second.value)) return *value;
    }
    return std::string(defaultValue);
}

std::optional<PrefValue> PrefValues::Get(std::string_view key) const {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second.value;
}

std::vector<std::pair<std::string, PrefValue>> PrefValues::Entries() const {
    std::vector<std::pair<std::string, PrefValue>> entries;
    entries.reserve(map_.size());
    for (const auto& [key, slot] : map_) entries.emplace_back(key, slot.value);
    return entries;
}

// T is the kind stored and V what the caller passes: a string arrives as a string_view, so an
// unchanged write is found without building a std::string.
template <typename T, typename V>
void PrefValues::Set(std::string_view key, V&& value) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        // A new key counts as changed even when set to 0, the usual default.
        it = map_.emplace(std::string(key), Slot{PrefValue(std::in_place_type<T>, value)}).first;
    } else if (T* current = std::get_if<T>(&it->second.value)) {
        // Unchanged means the store's file already holds the value: nothing to write out.
        if (SameValue(*current, value)) return;
        *current = std::forward<V>(value);
    } else {
        // Another kind is a change even at equal worth: integer 1, then float 1.0.
        it->second.value.template emplace<T>(std::forward<V>(value));
    }
    // A key set to 1, 2 and 3 is listed once, and its pointer then reads 3.
    if (!it->second.changed) {
        it->second.changed = true;
        changed_.push_back(&*it);
    }
}

void PrefValues::SetInt(std::string_view key, std::int32_t value) {
    Set<std::int32_t>(key, value);
}

void PrefValues::SetFloat(std::string_view key, float value) {
    Set<float>(key, value);
}

void PrefValues::SetString(std::string_view key, std::string_view value) {
    Set<std::string>(key, value);
}

void PrefValues::Restore(std::string key, PrefValue value) {
    map_.emplace(std::move(key), Slot{std::move(value)});
}

// Both go together, or the list would point at freed entries.
void PrefValues::Clear() {
    map_.clear();
    changed_.clear();
}

void PrefValues::ForgetChanges() {
    for (Item* item : changed_) item->second.changed = false;
    changed_.clear();
}

void PrefValues::ForgetChanges(const std::vector<Item*>& written) {
    // Flags drop first, so one pass can filter the list: a, b, c with b written leaves a, c.
    for (Item* item : written) item->second.changed = false;
    std::erase_if(changed_, [](const Item* item) { return !item->second.changed; });
}

}  // namespace ry
