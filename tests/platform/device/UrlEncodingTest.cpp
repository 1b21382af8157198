/*
 * Checks percent-encoding for two places in a URL: a path segment, where a space becomes %20, and
 * a query value, where it becomes a plus.
 */
#include "platform/device/UrlEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace ry {
namespace {

TEST(UrlEncoding, PathSegmentLeavesOnlyUnreservedBytes) {
    EXPECT_EQ(EncodePathSegment("com.maker.game_3"), "com.maker.game_3");
    EXPECT_EQ(EncodePathSegment("a b/../c?d=1&e#f"), "a%20b%2F..%2Fc%3Fd%3D1%26e%23f");
    EXPECT_EQ(EncodePathSegment(std::string("\0\xff\r\n", 4)), "%00%FF%0D%0A");
    EXPECT_EQ(EncodePathSegment("~-"), "~-");
}

TEST(UrlEncoding, QueryValueWritesASpaceAsPlus) {
    EXPECT_EQ(EncodeQueryValue("Big Studio & Co"), "Big+Studio+%26+Co");
    // A literal plus must be escaped, or it would read back as a space.
    EXPECT_EQ(EncodeQueryValue("a+b=c"), "a%2Bb%3Dc");
}

}  // namespace
}  // namespace ry
