/*
 * Reads the button names for fire and camera through ReadInputMap, first from the default content
 * and then from deliberately broken input.json files. Each broken case writes its JSON into a
 * temporary folder, opens a ContentLibrary on that folder and expects a ContentError whose text
 * names the faulty entry.
 */
#include "app/InputMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/content/Content.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

TEST(InputMap, TheShippedFileMapsEveryKindOfPress) {
    ContentLibrary content;
    const InputMap map = ReadInputMap(content);
    EXPECT_EQ(map.fire, std::vector<std::string>{"RocketBtn"});
    EXPECT_EQ(map.camera, std::vector<std::string>{"CameraBtn"});
}

struct Broken {
    const char* name;
    const char* json;
    const char* place;  // what the error names
};
class BrokenInputMapTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenInputMapTest, IsAContentErrorNamingThePlace) {
    TempDir dir;
    // The unnamed stream closes at the semicolon, so the JSON is on disk before the library looks
    // for it.
    std::ofstream(dir / "input.json") << GetParam().json;
    ContentLibrary content(dir.path());
    try {
        ReadInputMap(content);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        // The place may stand anywhere in the message; for a bad list element it includes the
        // index, as in fire[0].
        EXPECT_NE(std::string(e.what()).find(GetParam().place), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenInputMapTest,
    ::testing::Values(Broken{"NoCamera", R"({"fire": ["RocketBtn"]})", "camera"},
                      Broken{"EmptyFire", R"({"fire": [], "camera": ["CameraBtn"]})", "fire"},
                      Broken{"NameNotAString", R"({"fire": [1], "camera": ["C"]})", "fire[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ry::test
