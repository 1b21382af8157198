// The files of a run: size caps on the script and config, the config's nesting bound.
#include "app/RunFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/content/InputLimits.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

std::string ReadError(const fs::path& file, std::size_t cap) {
    try {
        ReadFileCapped(file, "script", cap);
    } catch (const InputError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(ReadFileCapped, ReadsUpToTheCapAndRefusesOneByteMore) {
    test::TempDir dir;
    const fs::path file = dir / "run.script";
    test::WriteBytes(file, std::string(1000, 'a'));
    EXPECT_EQ(ReadFileCapped(file, "script", 1000), std::string(1000, 'a'));
    EXPECT_EQ(ReadError(file, 999), "the script " + file.string() + " is larger than 999 bytes");
    // No size to look at first: the reading itself stops at the cap.
    EXPECT_EQ(ReadError("/dev/zero", 1 << 20), "the script /dev/zero is larger than 1 MiB");
    EXPECT_EQ(ReadError(dir.path(), 10), "the script " + dir.path().string() + " is a directory");
    EXPECT_EQ(ReadError(dir / "absent", 10).rfind("cannot read the script ", 0), 0u);
}

std::string ConfigError(const std::string& text) {
    try {
        ParseConfig(text, "device.json");
    } catch (const InputError& e) {
        return e.what();
    }
    return "(parsed)";
}

TEST(ParseConfig, TakesSixtyFourLevelsAndNoMore) {
    auto nested = [](int levels) {  // the object itself is the first level
        return "{\"deep\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_EQ(ConfigError(nested(64)), "(parsed)");
    for (int levels : {65, 10000})
        EXPECT_EQ(ConfigError(nested(levels)),
                  "config file device.json nests deeper than 64 levels")
            << levels;
    EXPECT_EQ(ConfigError("[1]"), "config file device.json must hold a JSON object, found array");
    EXPECT_EQ(ConfigError("{").rfind("config file device.json is not valid JSON: ", 0), 0u);
}

}  // namespace
}  // namespace ry
