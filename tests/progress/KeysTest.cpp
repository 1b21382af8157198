#include "progress/Keys.h"
#include "progress/SceneId.h"

#include <gtest/gtest.h>

#include <set>

namespace ry {
namespace {

TEST(Keys, PerCarKeysAppendTheIndexInPlainDecimal) {
    struct Case {
        int index;
        const char* car;
        const char* rocket;
    };
    for (const Case& c : {Case{0, "Car0", "CarRocket0"}, Case{3, "Car3", "CarRocket3"},
                          Case{4, "Car4", "CarRocket4"}, Case{10, "Car10", "CarRocket10"},
                          Case{123, "Car123", "CarRocket123"}}) {
        EXPECT_EQ(keys::Car(c.index), c.car);
        EXPECT_EQ(keys::CarRocket(c.index), c.rocket);
    }
}

// Two catalogue entries with one name would give one key two kinds or two defaults; a fixed
// name that looks like a per-car key would be overwritten by the garage.
TEST(Keys, CatalogueNamesAreUniqueAndNeverClashWithPerCarKeys) {
    std::set<std::string_view> names;
    for (const keys::KeySpec& entry : keys::kCatalogue) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    for (int car = 0; car < kCarCount; ++car) {
        EXPECT_FALSE(names.contains(keys::Car(car)));
        EXPECT_FALSE(names.contains(keys::CarRocket(car)));
    }
}

TEST(Keys, OnlyTheFirstModePlaysInTheDerbyScene) {
    EXPECT_EQ(BattleSceneFor(0), SceneId::Derby);
    EXPECT_EQ(BattleSceneFor(1), SceneId::WhirlPool);
    EXPECT_EQ(BattleSceneFor(7), SceneId::WhirlPool);
    EXPECT_EQ(BattleSceneFor(-1), SceneId::WhirlPool);
}

}  // namespace
}  // namespace ry
