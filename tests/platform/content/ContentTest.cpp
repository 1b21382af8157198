/*
 * Checks how content files are loaded and read: the tests write small JSON files into a temporary
 * directory, load them and compare values or error text. Control runs from ContentFile::Load to
 * Root, then through ContentNode indexing to a typed accessor such as Int or Color, with
 * ContentLibrary adding a cache on top. Failures while loading and while reading both arrive as
 * ContentError, whose text gives the file, the place inside it where there is one, and the
 * problem. Many checks compare that whole text, so rewording a message breaks them.
 */
#include "platform/content/Content.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ry {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ContentTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters in place, so the pattern must be a mutable string and
    // dir_ may be set only after the call. A fatal failure in SetUp makes gtest skip the test
    // body, so no test writes files with dir_ still empty.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ramyard-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Owner rights are put back on the directory before it is removed, because deleting entries
    // needs write access to the directory rather than to the files. The error_code overloads keep
    // a failed cleanup from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // following Load. Writing the same name again truncates the old file, which the caching and
    // nesting tests rely on.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / (name + ".json"), std::ios::binary) << text;
    }

    // Turns the outcome of a load into a string, with "(loaded)" for success, so that one
    // comparison covers both. Only ContentError is caught; an exception of another type escapes
    // and fails the test.
    std::string LoadError(const std::string& name) {
        try {
            ContentFile::Load(dir_, name);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    fs::path dir_;
};

// Several tests index into this text by position, and the expected messages quote its values, so
// edits here must be matched there. The string price of "Tank" is wrong on purpose, and "zeta"
// stands before "alpha" to tell file order from sorted order.
constexpr const char* kCars = R"({
  "cars": [
    {"name": "Brute", "price": 0, "speed": 120.5, "owned": true},
    {"name": "Hornet", "price": 2500, "speed": 150, "owned": false,
     "spawn": [1, 0.5, -3], "facing": [0, 90, 0], "tint": [1, 0.5, 0]},
    {"name": "Tank", "price": "abc", "speed": 90, "owned": false,
     "tint": "#FF800040", "glow": [0, 0, 1, 0.25], "cost": 1e3}
  ],
  "order": ["Hornet", "Brute", "Tank"],
  "garage": {"zeta": 1, "alpha": 2}
})";

TEST_F(ContentTest, GoodFileReadsThroughEveryAccessor) {
    Write("cars", kCars);
    ContentNode root = ContentFile::Load(dir_, "cars").Root();
    ContentNode cars = root["cars"];
    ASSERT_EQ(cars.Size(), 3u);
    EXPECT_EQ(cars[0]["name"].String(), "Brute");
    EXPECT_EQ(cars[1]["price"].Int(0, 100000), 2500);
    EXPECT_FLOAT_EQ(cars[0]["speed"].Float(), 120.5f);
    EXPECT_FLOAT_EQ(cars[1]["speed"].Float(0, 200), 150.0f);
    EXPECT_TRUE(cars[0]["owned"].Bool());
    EXPECT_EQ(cars[1]["spawn"].Vec3(), (Vec3{1, 0.5f, -3}));
    // Euler angles are read as degrees: 90 about y turns the forward vector onto +x. The
    // comparison allows 1e-5 because the rotation goes through rounded trigonometry.
    Quat facing = cars[1]["facing"].Quat();
    Vec3 forward = facing * Vec3::forward();
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    // Three channels give an alpha of 1. In the hex form below, "#FF800040" splits into FF, 80, 00
    // and 40, which are 255, 128, 0 and 64, each divided by 255.
    EXPECT_EQ(cars[1]["tint"].Color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(cars[2]["tint"].Color(), (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
    EXPECT_EQ(cars[2]["glow"].Color(), (Color{0, 0, 1, 0.25f}));
    // 1e3 is written as a floating-point number, but its value is whole, so Int accepts it.
    EXPECT_EQ(cars[2]["cost"].Int(), 1000);
    EXPECT_TRUE(cars[1].Has("spawn"));
    EXPECT_FALSE(cars[0].Has("spawn"));
    EXPECT_EQ(cars[1]["spawn"].path(), "cars[1].spawn");
    EXPECT_EQ(cars.file(), "cars.json");

    std::vector<std::string> names;
    for (ContentNode name : root["order"]) names.push_back(name.String());
    EXPECT_EQ(names, (std::vector<std::string>{"Hornet", "Brute", "Tank"}));
    EXPECT_EQ(root["garage"].Keys(), (std::vector<std::string>{"zeta", "alpha"}));
}

TEST_F(ContentTest, OptionalGettersFallBackOnlyWhenTheKeyIsAbsent) {
    Write("cars", kCars);
    ContentNode car = ContentFile::Load(dir_, "cars").Root()["cars"][0];
    EXPECT_EQ(car.IntOr("bonus", 7), 7);
    // The price is present and 0, so 0 comes back and not the fallback 7. A key of the wrong type
    // throws as well, so a typing mistake in a file is not hidden by the default.
    EXPECT_EQ(car.IntOr("price", 7), 0);
    EXPECT_FLOAT_EQ(car.FloatOr("grip", 0.5f), 0.5f);
    EXPECT_TRUE(car.BoolOr("owned", false));
    EXPECT_EQ(car.StringOr("title", "none"), "none");
    EXPECT_THROW(car.IntOr("name", 7), ContentError);
    EXPECT_THROW(car.StringOr("price", "x"), ContentError);
}

TEST_F(ContentTest, NodesOutliveTheirFileObject) {
    Write("cars", kCars);
    // The ContentFile is a temporary that is gone when the lambda returns, so the node itself has
    // to keep the parsed data alive.
    ContentNode tank = [&] { return ContentFile::Load(dir_, "cars").Root()["cars"][2]; }();
    EXPECT_EQ(tank["name"].String(), "Tank");
}

// Each case reads something wrong from kCars and names the exact message.
TEST_F(ContentTest, WrongValuesNameFilePathAndProblem) {
    Write("cars", kCars);
    struct Case {
        std::function<void(const ContentNode&)> read;
        std::string message;
    };
    // The path in a message points at the value that failed. "order" has three elements and passes
    // the shape check of Vec3, so the error falls on order[0], while "glow" has four and is
    // refused as a whole. Read as a colour, "spawn" passes with 1 and 0.5 and fails at index 2 on
    // -3.
    const std::vector<Case> cases = {
        {[](auto& r) { r["cars"][2]["price"].Int(); },
         R"(cars.json: cars[2].price: expected an integer, found string "abc")"},
        {[](auto& r) { r["cars"][0]["speed"].Int(); },
         "cars.json: cars[0].speed: expected an integer, found number 120.5"},
        {[](auto& r) { r["cars"][1]["price"].Int(0, 1000); },
         "cars.json: cars[1].price: expected an integer in 0..1000, found number 2500"},
        {[](auto& r) { r["cars"][1]["speed"].Float(0, 100); },
         "cars.json: cars[1].speed: expected a number in 0..100, found number 150"},
        {[](auto& r) { r["cars"][0]["missing"]; }, R"(cars.json: cars[0]: missing key "missing")"},
        {[](auto& r) { r["cars"][3]; }, "cars.json: cars: index 3 is out of range (3 elements)"},
        {[](auto& r) { r["cars"][-1]; }, "cars.json: cars: index -1 is negative"},
        {[](auto& r) { r["cars"]["name"]; },
         "cars.json: cars: expected an object, found an array of 3"},
        {[](auto& r) { r["garage"][0]; }, "cars.json: garage: expected an array, found an object"},
        {[](auto& r) { r["garage"].Size(); },
         "cars.json: garage: expected an array, found an object"},
        {[](auto& r) { r["cars"][0]["owned"].String(); },
         "cars.json: cars[0].owned: expected a string, found boolean true"},
        {[](auto& r) { r["cars"][0]["name"].Bool(); },
         R"(cars.json: cars[0].name: expected true or false, found string "Brute")"},
        {[](auto& r) { r["cars"][0]["name"].Float(); },
         R"(cars.json: cars[0].name: expected a number, found string "Brute")"},
        {[](auto& r) { r["order"].Vec3(); },
         R"(cars.json: order[0]: expected a number, found string "Hornet")"},
        {[](auto& r) { r["cars"][2]["glow"].Vec3(); },
         "cars.json: cars[2].glow: expected an array [x, y, z], found an array of 4"},
        {[](auto& r) { r["cars"][1]["spawn"].Color(); },
         "cars.json: cars[1].spawn[2]: expected a number in 0..1, found number -3"},
        {[](auto& r) { r["cars"][0]["name"].Color(); },
         "cars.json: cars[0].name: expected a colour: [r, g, b] or [r, g, b, a] in 0..1, or "
         R"("#RRGGBB" or "#RRGGBBAA", found string "Brute")"},
        {[](auto& r) { r["cars"][0]["speed"].Quat(); },
         "cars.json: cars[0].speed: expected Euler angles in degrees [x, y, z], found number "
         "120.5"},
        {[](auto& r) { r["order"].Has("x"); },
         "cars.json: order: expected an object, found an array of 3"},
        {[](auto& r) { r["order"][0].Fail("no car of that name"); },
         "cars.json: order[0]: no car of that name"},
    };
    ContentNode root = ContentFile::Load(dir_, "cars").Root();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The try block sits inside the loop and ADD_FAILURE is not fatal, so one bad case does
        // not hide the ones after it.
        try {
            cases[i].read(root);
            ADD_FAILURE() << "no error for case " << i << ": " << cases[i].message;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.what(), cases[i].message) << "case " << i;
        }
    }
}

TEST_F(ContentTest, NumbersThatDoNotFitAreRefused) {
    // "i" is one above the largest 32-bit int, "n" one below the smallest and "u" is the largest
    // unsigned 64-bit value. "min" is exactly the smallest int and must still be read.
    Write("big", R"({"i": 2147483648, "n": -2147483649, "u": 18446744073709551615,
                    "f": 1e300, "e": 5.0, "min": -2147483648})");
    ContentNode root = ContentFile::Load(dir_, "big").Root();
    EXPECT_THROW(root["i"].Int(), ContentError);
    EXPECT_THROW(root["n"].Int(), ContentError);
    EXPECT_THROW(root["u"].Int(), ContentError);
    // 1e300 is a valid double but far above the largest float, about 3.4e38, so it is refused
    // instead of becoming infinity.
    EXPECT_THROW(root["f"].Float(), ContentError);
    EXPECT_THROW(root["f"].Int(), ContentError);
    EXPECT_EQ(root["e"].Int(), 5);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(root["min"].Int(), -2147483647 - 1);
}

TEST_F(ContentTest, MalformedColoursAreRefused) {
    // In order: four digits, digits that are not hex, no leading #, ten digits, two channels, five
    // channels, a channel above 1 and a channel that is a string.
    Write("colours", R"(["#FF80", "#GG0000", "FF0000", "#FF0000FF00", [1, 1], [1, 1, 1, 1, 1],
                         [1.5, 0, 0], [0, 0, "1"]])");
    // Before C++23 the loop does not keep the ContentFile temporary alive, so this walk also
    // depends on nodes outliving their file.
    for (ContentNode colour : ContentFile::Load(dir_, "colours").Root())
        EXPECT_THROW(colour.Color(), ContentError) << colour.path();
}

TEST_F(ContentTest, MalformedFileNamesLineAndColumn) {
    // The comma before the closing brace is on the third line of the text. The column is left open
    // in the check, so only the line number is fixed.
    Write("levels", "{\n  \"levels\": [\n    {\"reward\": 100,}\n  ]\n}\n");
    std::string message = LoadError("levels");
    EXPECT_THAT(message, HasSubstr("levels.json: malformed JSON at line 3, column"));
}

TEST_F(ContentTest, BrokenFilesAreErrorsNamingTheFile) {
    Write("empty", "");
    Write("trailing", "{} {}");
    Write("badutf", "{\"name\": \"\xff\"}");
    // 1e999 is beyond the range of a double, and the load reports it as malformed JSON instead of
    // storing infinity.
    Write("hugenumber", "{\"reward\": 1e999}");
    // A directory that carries the .json ending exists but cannot be parsed, so it gets its own
    // message, apart from "file not found".
    fs::create_directory(dir_ / "folder.json");
    EXPECT_THAT(LoadError("empty"), HasSubstr("empty.json: malformed JSON at line 1, column"));
    EXPECT_THAT(LoadError("trailing"), HasSubstr("trailing.json: malformed JSON"));
    EXPECT_THAT(LoadError("badutf"), HasSubstr("badutf.json: malformed JSON"));
    EXPECT_THAT(LoadError("hugenumber"), HasSubstr("hugenumber.json: malformed JSON"));
    EXPECT_EQ(LoadError("absent"), "absent.json: file not found");
    EXPECT_EQ(LoadError("folder"), "folder.json: not a regular file");
    EXPECT_THAT(LoadError("../cars"), HasSubstr("not a content file name"));
    EXPECT_THAT(LoadError(""), HasSubstr("not a content file name"));
}

TEST_F(ContentTest, UnreadableFileIsAnError) {
    // Permission bits do not stop root from reading, so the load would succeed and the check would
    // fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    Write("locked", "{}");
    fs::permissions(dir_ / "locked.json", fs::perms::none);
    EXPECT_THAT(LoadError("locked"), HasSubstr("locked.json: cannot be read"));
}

TEST_F(ContentTest, RepeatedKeyIsAnErrorAtItsObject) {
    Write("dup", R"({"levels": [{"reward": 1}, {"reward": 2, "enemies": 3, "reward": 4}]})");
    // The repeated "reward" is in the second element, hence levels[1], and is found although
    // "enemies" stands between the two. At the root there is no path, so that part of the message
    // drops out.
    EXPECT_EQ(LoadError("dup"), R"(dup.json: levels[1]: key "reward" appears twice)");
    Write("dup2", R"({"a": 1, "a": 2})");
    EXPECT_EQ(LoadError("dup2"), R"(dup2.json: key "a" appears twice)");
    // The same key in sibling objects is fine.
    Write("ok", R"([{"a": [1, {"a": 2}]}, {"a": 3}])");
    EXPECT_EQ(LoadError("ok"), "(loaded)");
}

// Nesting of mixed arrays and objects, `levels` deep: [{"a": [{"a": ... 1 ...}]}].
std::string Nested(int levels) {
    std::string open, close;
    // Closers are put in front of the earlier ones so that they mirror the openers: three levels
    // give [{"a": [1]}].
    for (int i = 0; i < levels; ++i) {
        open += i % 2 == 0 ? "[" : "{\"a\": ";
        close.insert(0, i % 2 == 0 ? "]" : "}");
    }
    return open + "1" + close;
}

TEST_F(ContentTest, NestingDeeperThanSixtyFourLevelsIsRefused) {
    // 64 levels load and 65 do not, which fixes the limit exactly; 10000 must end in the same
    // message.
    Write("edge", Nested(64));
    EXPECT_EQ(LoadError("edge"), "(loaded)");
    for (int levels : {65, 10000}) {
        Write("deep", Nested(levels));
        EXPECT_EQ(LoadError("deep"), "deep.json: nested deeper than 64 levels") << levels;
    }
}

TEST_F(ContentTest, LibraryLoadsEachFileOnceAndRetriesFailures) {
    Write("ads", R"({"interval": 30})");
    ContentLibrary library(dir_);
    EXPECT_EQ(library.Get("ads")["interval"].Int(), 30);
    Write("ads", R"({"interval": 99})");
    // The file on disk now says 99, but the library answers from its first load, so 30 comes back.
    EXPECT_EQ(library.Get("ads")["interval"].Int(), 30);
    EXPECT_EQ(&library.File("ads"), &library.File("ads"));

    // A failed load must not be remembered: once the file exists, the same name loads.
    EXPECT_THROW(library.Get("promo"), ContentError);
    Write("promo", R"({"server": "http://localhost"})");
    EXPECT_EQ(library.Get("promo")["server"].String(), "http://localhost");
}

TEST_F(ContentTest, FilesInTheAssetsAreNamedByTheirPlaceInTheTree) {
    // Without an argument the library reads from the content directory of the assets, and its
    // errors carry the assets/content/ prefix, whereas files in a test directory are named without
    // a directory.
    ContentLibrary library;
    EXPECT_EQ(library.dir(), fs::path(RAMYARD_ASSETS_DIR) / "content");
    try {
        library.Get("no-such-file-for-tests");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "assets/content/no-such-file-for-tests.json: file not found");
        EXPECT_EQ(e.file(), "assets/content/no-such-file-for-tests.json");
    }
}

}  // namespace
}  // namespace ry
