// The contract every store keeps, run against each implementation. For the SQLite store the
// same values also go through the file and back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace ry {
namespace {

// Has no file to go through, so Reopen does nothing and the "reopened" rounds read the same live
// store again.
struct MemoryBackend {
    std::unique_ptr<MemoryPreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    PreferenceStore& Get() { return *store; }
    void Reopen() {}
};

// Member order matters: Open builds its path from dir, so dir must be initialized before store.
// Destruction runs in reverse, which closes the database before its directory goes.
struct SqliteBackend {
    test::TempDir dir;
    std::unique_ptr<SqlitePreferenceStore> store = Open();
    std::unique_ptr<SqlitePreferenceStore> Open() {
        auto opening = SqlitePreferenceStore::Open(dir / "data" / "prefs.db");
        // A file moved aside would leave a fresh, empty store in its place; checking here reports
        // that as the cause rather than as missing values later.
        EXPECT_TRUE(opening.movedAside.empty()) << opening.Notice();
        return std::move(opening.store);
    }
    PreferenceStore& Get() { return *store; }
    // The error is read before the store is destroyed, and the old store is closed before the file
    // is opened again, so what is read next comes from disk. References to the old store dangle
    // after this.
    void Reopen() {
        store->Commit();
        EXPECT_EQ(store->LastError(), "");
        store.reset();
        store = Open();
    }
};

// Each test gets a new Backend and so starts with an empty store. Call store() again after a
// Reopen instead of keeping the earlier reference, since the SQLite backend replaces its object.
template <typename Backend>
class PreferenceStoreTest : public ::testing::Test {
protected:
    Backend backend;
    PreferenceStore& store() { return backend.Get(); }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
public:
    // The index is ignored and every type but MemoryBackend is called "Sqlite", so a further
    // backend needs a branch here to get a distinct name.
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(PreferenceStoreTest, Backends, BackendNames);

struct ValueCase {
    const char* what;
    PrefValue value;
};

// The position in this table makes the key: "zero" goes under key0, "long string" under key17.
// Types are spelled out so that each value lands in the intended kind. The embedded NUL needs its
// length of 3, as the string would otherwise end after "a".
const ValueCase kValueCases[] = {
    {"zero", std::int32_t{0}},
    {"negative", std::int32_t{-1}},
    {"int min", std::numeric_limits<std::int32_t>::min()},
    {"int max", std::numeric_limits<std::int32_t>::max()},
    {"unlock marker", std::int32_t{1001}},
    {"float fraction", 0.1f},
    {"float whole", 1.0f},
    {"negative zero", -0.0f},
    {"float denormal", std::numeric_limits<float>::denorm_min()},
    {"float max", std::numeric_limits<float>::max()},
    {"float infinity", -std::numeric_limits<float>::infinity()},
    {"float nan", std::numeric_limits<float>::quiet_NaN()},
    {"empty string", std::string()},
    {"digits string", std::string("000")},
    {"number-like string", std::string(" 12.5 ")},
    {"utf-8 string", std::string("Åsa \xF0\x9F\x9A\x97")},
    {"embedded nul", std::string("a\0b", 3)},
    {"long string", std::string(100000, 'x')},
};

std::string KeyOf(std::size_t index) {
    return "key" + std::to_string(index);
}

// The branches are chosen at compile time for each kind, so the setter always matches the
// variant's alternative; whatever is neither int nor float goes to SetString.
void Store(PreferenceStore& store, const std::string& key, const PrefValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                store.SetInt(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store.SetFloat(key, v);
            } else {
                store.SetString(key, v);
            }
        },
        value);
}

// Floats compare by bit pattern, so that -0.0 and NaN count as read back only when they are.
bool SameBits(const PrefValue& a, const PrefValue& b) {
    // Int 1 and float 1.0 differ here already. This also guards the std::get below, which would
    // throw if b held another kind.
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // Plain == would take -0.0 for 0.0 and never match NaN with itself. Any NaN matches any
        // other, whatever its payload bits.
        return std::isnan(*fa) ? std::isnan(fb) : std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// The value under its own kind, and the caller's default under the two others.
void ExpectReadsBack(const PreferenceStore& store, const std::string& key, const PrefValue& value) {
    // None of the values under test equals these defaults, so a default that comes back cannot
    // pass for a stored value.
    const std::int32_t intDefault = 424242;
    const float floatDefault = 42.5f;
    const std::string stringDefault = "default";
    PrefValue asInt = store.GetInt(key, intDefault);
    PrefValue asFloat = store.GetFloat(key, floatDefault);
    PrefValue asString = store.GetString(key, stringDefault);
    EXPECT_TRUE(store.HasKey(key));
    // For a stored 1.0f, GetInt must give 424242, GetFloat 1.0f and GetString "default": no getter
    // converts from another kind.
    EXPECT_TRUE(SameBits(std::holds_alternative<std::int32_t>(value) ? value : intDefault, asInt));
    EXPECT_TRUE(SameBits(std::holds_alternative<float>(value) ? value : floatDefault, asFloat));
    EXPECT_TRUE(
        SameBits(std::holds_alternative<std::string>(value) ? value : stringDefault, asString));
}

TYPED_TEST(PreferenceStoreTest, EmptyStoreReadsDefaults) {
    PreferenceStore& store = this->store();
    EXPECT_FALSE(store.HasKey("CurrentMode"));
    EXPECT_EQ(store.GetInt("CurrentMode"), 0);
    EXPECT_EQ(store.GetInt("CurrentMode", 7), 7);
    EXPECT_EQ(store.GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(store.GetString("SaveName"), "");
    EXPECT_EQ(store.GetString("SaveName", "Guest"), "Guest");
    EXPECT_TRUE(store.Entries().empty());
}

TYPED_TEST(PreferenceStoreTest, EveryKindReadsBackAsWrittenAndOnlyAsItsKind) {
    // All values are stored before the first is read, so one that disturbed another key would
    // show.
    for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
        Store(this->store(), KeyOf(i), kValueCases[i].value);
    }
    for (bool reopened : {false, true}) {
        if (reopened) this->backend.Reopen();
        for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
            SCOPED_TRACE(std::string(kValueCases[i].what) + (reopened ? ", reopened" : ""));
            ExpectReadsBack(this->store(), KeyOf(i), kValueCases[i].value);
        }
    }
}

TYPED_TEST(PreferenceStoreTest, LatestWriteWinsEvenAcrossKinds) {
    PreferenceStore& store = this->store();
    store.SetInt("PickedCrate", 10);
    store.SetInt("PickedCrate", 0);
    store.SetFloat("MusicVolume", 0.25f);
    store.SetString("MusicVolume", "loud");
    store.SetString("SaveName", "Guest");
    store.SetInt("SaveName", 3);
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "same run");
        if (reopened) this->backend.Reopen();
        ExpectReadsBack(this->store(), "PickedCrate", std::int32_t{0});
        ExpectReadsBack(this->store(), "MusicVolume", std::string("loud"));
        ExpectReadsBack(this->store(), "SaveName", std::int32_t{3});
        // Six writes went to three keys. An entry left behind under a key's former kind would
        // raise the count.
        EXPECT_EQ(this->store().Entries().size(), 3u);
    }
}

// The point look-up the script's pref commands use: the value as its kind, the latest write,
// nothing for an absent key or a near miss.
TYPED_TEST(PreferenceStoreTest, GetReturnsTheStoredValueWithItsKind) {
    PreferenceStore& store = this->store();
    for (std::size_t i = 0; i < std::size(kValueCases); ++i)
        Store(store, KeyOf(i), kValueCases[i].value);
    // The float 1.0 and the text "1" are easily confused once stored; the later string must come
    // back as a string.
    store.SetFloat("Volume", 1.0f);
    store.SetString("Volume", "1");
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "same run");
        if (reopened) this->backend.Reopen();
        for (std::size_t i = 0; i < std::size(kValueCases); ++i) {
            const auto value = this->store().Get(KeyOf(i));
            // The optional is tested first, so a missing key fails the check instead of
            // dereferencing nothing.
            EXPECT_TRUE(value && SameBits(*value, kValueCases[i].value)) << kValueCases[i].what;
        }
        EXPECT_EQ(this->store().Get("Volume"), PrefValue(std::string("1")));
        EXPECT_EQ(this->store().Get("volume"), std::nullopt);
        EXPECT_EQ(this->store().Get(""), std::nullopt);
    }
}

TYPED_TEST(PreferenceStoreTest, KeysAreCaseSensitive) {
    PreferenceStore& store = this->store();
    store.SetInt("Car1", 1001);
    EXPECT_FALSE(store.HasKey("car1"));
    EXPECT_EQ(store.GetInt("CAR1", -5), -5);
    // A trailing space and, below, a mere prefix must miss too: keys match only as a whole.
    EXPECT_FALSE(store.HasKey("Car1 "));
    EXPECT_FALSE(store.HasKey("Car"));
}

TYPED_TEST(PreferenceStoreTest, EntriesAreSortedByKeyBytes) {
    PreferenceStore& store = this->store();
    for (const char* key : {"menuStart", "Car10", "Car2", "CarRocket0", "Car1", "AudioVolume",
                            "com.example.app", "_", "\xC3\x85"}) {
        store.SetInt(key, 1);
    }
    store.SetString("LastClaim", "1767225600");
    // Overwrites the int 1 from the loop, so AudioVolume stays a single entry and the ten keys
    // include it once.
    store.SetFloat("AudioVolume", 0.5f);
    this->backend.Reopen();
    const auto entries = this->store().Entries();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) keys.push_back(key);
    // Bytes, not letters or numbers, set the order: "Car10" precedes "Car2" because '1' is below
    // '2', and '_' (0x5F) falls between the capitals and the small letters. 0xC3 comes last only
    // if bytes compare as unsigned.
    EXPECT_EQ(keys, (std::vector<std::string>{"AudioVolume", "Car1", "Car10", "Car2", "CarRocket0",
                                              "LastClaim", "_", "com.example.app", "menuStart",
                                              "\xC3\x85"}));
    // Positions follow the sorted list above: 0 is AudioVolume with its later float, 5 is
    // LastClaim, whose digits must still be a string.
    EXPECT_EQ(entries[0].second, PrefValue(0.5f));
    EXPECT_EQ(entries[5].second, PrefValue(std::string("1767225600")));
}

}  // namespace
}  // namespace ry
