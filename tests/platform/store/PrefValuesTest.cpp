// What counts as a change to write out: the SQLite store commits exactly the changed keys, so a
// change missed here is a value lost on the next start.
#include <gtest/gtest.h>

#include <limits>

#include "platform/store/PrefValues.h"

namespace ry {
namespace {

// Picks the setter by the kind the variant holds, so a table row can name any kind. The decay
// strips the const reference from the visitor's argument; without it neither comparison would
// match and numbers would fall through to SetString.
void Write(PrefValues& values, const PrefValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                values.SetInt("Key", v);
            } else if constexpr (std::is_same_v<T, float>) {
                values.SetFloat("Key", v);
            } else {
                values.SetString("Key", v);
            }
        },
        value);
}

struct OverwriteCase {
    const char* what;
    PrefValue before, after;
    bool changed;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The float rows are where == would mislead: 0.0f == -0.0f is true though the bits differ, and a
// NaN never equals itself though the bits are the same. The last three rows change the kind, so a
// similar looking value still counts as a change.
const OverwriteCase kOverwriteCases[] = {
    {"same int", std::int32_t{1001}, std::int32_t{1001}, false},
    {"other int", std::int32_t{1001}, std::int32_t{0}, true},
    {"same float", 0.5f, 0.5f, false},
    {"negative zero over zero", 0.0f, -0.0f, true},
    {"zero over negative zero", -0.0f, 0.0f, true},
    {"the same NaN", kNaN, kNaN, false},
    {"NaN over a number", 0.5f, kNaN, true},
    {"same string", std::string("Guest"), std::string("Guest"), false},
    {"other string", std::string("Guest"), std::string("Guest "), true},
    {"whole float over int", std::int32_t{1}, 1.0f, true},
    {"digits over int", std::int32_t{1}, std::string("1"), true},
    {"int over empty string", std::string(), std::int32_t{0}, true},
};

TEST(PrefValues, AWriteIsAChangeUnlessTheKeyHoldsTheSameKindAndBits) {
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(c.what);
        PrefValues values;
        Write(values, c.before);
        // Drops the mark left by the first write, so the count below belongs to the second alone.
        values.ForgetChanges();
        Write(values, c.after);
        EXPECT_EQ(values.Changed().size(), c.changed ? 1u : 0u);
        // The kind must be the new one too: after 1.0f over the int 1, the key holds a float.
        EXPECT_EQ(values.Get("Key")->index(), c.after.index());
    }
}

TEST(PrefValues, AKeyIsListedOnceUntilItsChangesAreForgotten) {
    PrefValues values;
    values.Restore("Loaded", std::int32_t{5});
    EXPECT_TRUE(values.Changed().empty()) << "a value read from the file is no change";
    values.SetInt("KillsCount", 1);
    values.SetString("PanelName", "Menu");
    values.SetInt("KillsCount", 2);
    values.SetInt("Loaded", 6);
    ASSERT_EQ(values.Changed().size(), 3u);
    // KillsCount was written twice but keeps its first place and shows the latest value, 2. The
    // list is KillsCount, PanelName, Loaded.
    EXPECT_EQ(values.Changed()[0]->first, "KillsCount");
    EXPECT_EQ(values.Changed()[0]->second.value, PrefValue(std::int32_t{2}));
    EXPECT_EQ(values.Changed()[2]->first, "Loaded");

    values.ForgetChanges();
    // Forgetting clears the list, not the values: 2 is still held, so writing it again changes
    // nothing, while 3 does.
    values.SetInt("KillsCount", 2);
    EXPECT_TRUE(values.Changed().empty());
    values.SetInt("KillsCount", 3);
    EXPECT_EQ(values.Changed().size(), 1u);
}

// What a full disk let in is forgotten; the rest stays pending in its order, and a key forgotten
// so is listed again once it changes again.
TEST(PrefValues, ForgettingSomeChangesKeepsTheOthersInOrder) {
    PrefValues values;
    values.SetInt("A", 1);
    values.SetString("Big", std::string(5000, 'b'));
    values.SetInt("C", 3);
    values.SetInt("D", 4);
    // Entries 0 and 2 are A and C, handed back as Changed() gave them; Big and D stay listed.
    values.ForgetChanges({values.Changed()[0], values.Changed()[2]});
    ASSERT_EQ(values.Changed().size(), 2u);
    EXPECT_EQ(values.Changed()[0]->first, "Big");
    EXPECT_EQ(values.Changed()[1]->first, "D");
    values.SetInt("A", 1);
    EXPECT_EQ(values.Changed().size(), 2u) << "A still holds what was written out";
    values.SetInt("A", 2);
    ASSERT_EQ(values.Changed().size(), 3u);
    // A was first before it was forgotten; changed again, it joins at the end, behind Big and D.
    EXPECT_EQ(values.Changed()[2]->first, "A");
}

}  // namespace
}  // namespace ry
