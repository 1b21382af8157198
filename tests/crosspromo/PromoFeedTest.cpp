/*
 * Checks the text handling of the promotion feed on plain strings, with no server, engine or
 * store. ParseInt reads a number, while Field and OwnCategoryDigit take apart one line of the form
 * identifier, underscore, category. ReadList, FilterForCategory and DistinctApps work on whole
 * lists: they drop malformed lines, keep one category and leave out repeated identifiers. The
 * category handed to FilterForCategory goes both ways, as the starting value and as the one
 * finally used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/PromoFeed.h"

namespace ry::promo {
namespace {

using Lines = std::vector<std::string>;

TEST(PromoFeed, ParseIntTakesASignedDecimalWithWhiteSpaceAroundIt) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The whole text has to be one number, so "3 0" and "30s" give nothing instead of 30. Values
    // one past the 32-bit limit are refused, not wrapped. The smallest value is written as a
    // subtraction because 2147483648 does not fit a 32-bit int.
    for (const Case& c : std::vector<Case>{
             {"30", 30},
             {" 30\n", 30},
             {"\t-5\r\n", -5},
             {"+7", 7},
             {"0", 0},
             {"2147483647", 2147483647},
             {"-2147483648", -2147483647 - 1},
             {"2147483648", std::nullopt},
             {"99999999999999999999", std::nullopt},
             {"", std::nullopt},
             {"  ", std::nullopt},
             {"-", std::nullopt},
             {"3 0", std::nullopt},
             {"30s", std::nullopt},
             {"1.5", std::nullopt},
             {"0x10", std::nullopt},
             {"<html>", std::nullopt},
         }) {
        EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

// An empty field and a missing one differ: "com.a_" has an empty field 1, while "com.a" has no
// field 1 at all.
TEST(PromoFeed, FieldsCountEmptyOnes) {
    EXPECT_EQ(Field("com.a_3", 0), "com.a");
    EXPECT_EQ(Field("com.a_3", 1), "3");
    EXPECT_EQ(Field("com.a_3_x", 1), "3");
    EXPECT_EQ(Field("_3", 0), "");
    EXPECT_EQ(Field("com.a_", 1), "");
    EXPECT_EQ(Field("com.a", 1), std::nullopt);
    EXPECT_EQ(Field("", 0), "");
}

TEST(PromoFeed, OwnCategoryIsTheDigitAfterTheLastUnderscore) {
    EXPECT_EQ(OwnCategoryDigit("me_3"), 3);
    EXPECT_EQ(OwnCategoryDigit("me_12"), 1);
    // Counted from the end, unlike Field, which would give "x" for index 1 here.
    EXPECT_EQ(OwnCategoryDigit("me_x_5"), 5);
    EXPECT_EQ(OwnCategoryDigit("me_"), std::nullopt);
    EXPECT_EQ(OwnCategoryDigit("me_x"), std::nullopt);
    EXPECT_EQ(OwnCategoryDigit("me"), std::nullopt);
}

TEST(PromoFeed, ReadListDropsLinesWithoutANumericSecondField) {
    EXPECT_EQ(ReadList("a_3\nb_3\n"), (Lines{"a_3", "b_3"}));
    // Kept lines come back unchanged, even with the blank and carriage return around the 6. "_4"
    // passes because only the second field is tested; DistinctApps is what drops a line without an
    // identifier.
    EXPECT_EQ(ReadList("a_3\n\ngarbage\nb_x\nc_\n_4\nd_5_extra\ne_ 6\r"),
              (Lines{"a_3", "_4", "d_5_extra", "e_ 6\r"}));
    EXPECT_EQ(ReadList(""), Lines{});
    EXPECT_EQ(ReadList("\n\n"), Lines{});
}

TEST(PromoFeed, FilterKeepsTheOtherAppsOfThisAppsCategory) {
    Lines list{"me_3", "a_3", "b_3", "c_5"};
    int category = 0;
    EXPECT_EQ(FilterForCategory(list, "me", category), (Lines{"a_3", "b_3"}));
    EXPECT_EQ(category, 3);
}

TEST(PromoFeed, FilterWithATwoDigitOwnCategoryTakesItsFirstDigit) {
    Lines list{"a_1", "b_12", "me_12", "c_1"};
    // A starting value that matches no line, so the result can only come from this app's own line.
    // Its 12 is cut to 1, and b_12 then fails to match although it carries the same number.
    int category = 7;
    EXPECT_EQ(FilterForCategory(list, "me", category), (Lines{"a_1", "c_1"}));
    EXPECT_EQ(category, 1);
}

TEST(PromoFeed, FilterWithoutThisAppKeepsTheStartingCategory) {
    Lines list{"a_1", "b_2", "c_1"};
    // With no own line to read, the starting value decides: 2 keeps b_2 alone, and 0 below turns
    // the filter off.
    int category = 2;
    EXPECT_EQ(FilterForCategory(list, "me", category), (Lines{"b_2"}));
    category = 0;
    EXPECT_EQ(FilterForCategory(list, "me", category), list);
}

TEST(PromoFeed, FilterWithCategoryZeroKeepsThisAppsOwnLine) {
    Lines list{"me_0", "a_3"};
    // The own line's 0 replaces the 4, and since 0 means no filtering, even this app's line stays.
    int category = 4;
    EXPECT_EQ(FilterForCategory(list, "me", category), list);
    EXPECT_EQ(category, 0);
}

TEST(PromoFeed, FilterTakesTheLastOfSeveralOwnLines) {
    // me_5 overrides me_3, so the category is 5; a_3 falls out and only b_5 remains.
    Lines list{"me_3", "a_3", "b_5", "me_5"};
    int category = 0;
    EXPECT_EQ(FilterForCategory(list, "me", category), (Lines{"b_5"}));
}

// A hostile list of any length costs at most the cap: the lines past it are not even looked at,
// while the count says how long the list was.
TEST(PromoFeed, ReadListReadsNoMoreThanTheCap) {
    std::string body;
    for (int n = 0; n < 1000; ++n) body += "com.app" + std::to_string(n) + "_1\n";
    std::size_t total = 0;
    const Lines lines = ReadList(body, 200, &total);
    EXPECT_EQ(total, 1001u);  // the trailing line feed ends an empty last line
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), "com.app199_1");
    EXPECT_EQ(ReadList("a_1\nb_1", 200, &total).size(), 2u);
    EXPECT_EQ(total, 2u);
    // Without an explicit cap the default applies, and the 1000 valid lines are enough to reach
    // it.
    EXPECT_EQ(ReadList(body).size(), kMaxListLines);
}

// Two lines with one identifier would share one mark: the later one is left out, as is a line
// without an identifier.
TEST(PromoFeed, DistinctAppsLeavesOutLinesThatWouldShareAMark) {
    struct Case {
        Lines in, out;
    };
    // Only the identifier is compared, so com.a_3 goes although its category differs from com.a_1.
    // The first line wins and the order is kept.
    for (const Case& c : std::vector<Case>{
             {{"com.a_1", "com.b_1"}, {"com.a_1", "com.b_1"}},
             {{"com.a_1", "com.a_1", "com.b_1"}, {"com.a_1", "com.b_1"}},
             {{"com.a_1", "com.b_1", "com.a_3"}, {"com.a_1", "com.b_1"}},
             {{"_1", "com.b_1"}, {"com.b_1"}},
             {{}, {}},
         }) {
        EXPECT_EQ(DistinctApps(c.in), c.out) << c.in.size();
    }
}

}  // namespace
}  // namespace ry::promo
