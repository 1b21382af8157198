// The replay file: everything a recording holds reads back exactly, packed or stored, and a
// file that is cut short, damaged, foreign or lying about its sizes is refused with a reason,
// never read past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "app/ReplayFile.h"

namespace ry {
namespace {

using Kind = ReplayInput::Kind;

// Fills the parts that most inputs share. Number, text and values keep their defaults; Sample sets
// them on the last element right after pushing it.
ReplayInput In(std::uint64_t frame, bool before, Kind kind, std::string path = {},
               std::string other = {}) {
    ReplayInput in;
    in.frame = frame;
    in.beforeFrame = before;
    in.kind = kind;
    in.path = std::move(path);
    in.other = std::move(other);
    return in;
}

// A recording with one of everything: every kind of input, stored value and frame time, and
// controls that differ only in a sign bit.
ReplayFile Sample() {
    ReplayFile f;
    f.build = "0123456789abcdef0123456789abcdef";
    f.content = "fedcba9876543210fedcba9876543210";
    // All 64 bits set, so a seed that lost its upper bits on the way would show.
    f.seed = 0xFFFFFFFFFFFFFFFFull;
    f.scene = 4;
    f.prefs = {{"CurrentCar", std::int32_t{-7}},
               {"MusicVolume", 0.25f},
               {"Odd", std::numeric_limits<float>::infinity()},
               {"PlayerName", std::string("Zoë \"Z\"")}};
    std::mt19937 generator(99);
    // Moves the generator off its starting point, so the stored text must carry a state in
    // mid-sequence and not just what a fresh seed would give.
    generator.discard(1234);
    std::ostringstream random;
    random << generator;
    f.random = random.str();
    f.time.time = 123.456;
    f.time.unscaledTime = 130.5;
    f.time.fixedTime = 123.44;
    f.time.frameCount = 7777;
    f.time.timeScale = 0.5f;
    f.time.deltaTime = 0.0083f;
    f.time.unscaledDeltaTime = 0.0167f;
    f.accumulated = 0.0131;
    f.clock = 1767225600;
    f.appPaused = true;
    f.aiDrivers = false;
    // Frames are stored as runs of a count and a frame time. The mix holds a long run, single
    // frames, a time with many digits and a frame of zero length.
    f.frames = {{300, 1.0 / 60.0}, {1, 0.017}, {2, 0.004}, {1, 0.25}, {1, 0.0123456789}, {1, 0}};
    ReplayStep car;
    car.kind = ReplayStep::Kind::Car;
    car.controls = {1, -0.5f, true, false, true};
    ReplayStep negativeZero = car;
    negativeZero.controls.throttle = -0.0f;
    negativeZero.controls.fire = true;
    ReplayStep bot;
    bot.kind = ReplayStep::Kind::Bot;
    // Steps are runs too. The third one, index 2, holds the negative zero that the round-trip test
    // looks up by that index.
    f.steps = {{5, ReplayStep{}}, {40, car}, {1, negativeZero}, {900, bot}};
    // Frames count from 1 and the inputs are listed in rising order. The flag tells an input that
    // comes before its frame from one that comes after it.
    f.inputs.push_back(In(1, true, Kind::PrefInt, {}, "CurrentLevel"));
    f.inputs.back().number = -3;
    f.inputs.push_back(In(1, false, Kind::Press, "Derby/Canvas/GameplayPanel/PauseBtn"));
    f.inputs.push_back(In(2, false, Kind::Slide, "Canvas/Slider"));
    f.inputs.back().values[0] = 0.75f;
    f.inputs.push_back(In(2, false, Kind::Text, "Canvas/Name"));
    f.inputs.back().text = "typed text";
    f.inputs.push_back(In(2, false, Kind::EndEdit, "Canvas/Name"));
    f.inputs.push_back(In(3, true, Kind::Pause));
    f.inputs.push_back(In(9, true, Kind::Resume));
    f.inputs.push_back(In(10, false, Kind::Collide, "PlayerCar_1", "DerbyEnemy_1"));
    f.inputs.push_back(In(10, false, Kind::Hit, "PlayerCar_1", "Derby/Wall"));
    f.inputs.push_back(In(11, false, Kind::Explode));
    f.inputs.back().values = {1.5f, -2, 3, 8};
    f.inputs.push_back(In(12, false, Kind::Enter, "Derby/Zone", "PlayerCar_1"));
    f.inputs.push_back(In(13, false, Kind::Teleport, "PlayerCar_1"));
    f.inputs.back().values = {15, 0.8f, -8, 90};
    f.inputs.push_back(In(14, false, Kind::Ai));
    f.inputs.push_back(In(15, false, Kind::Fire, "PlayerCar_1/RocketLaucher"));
    f.inputs.push_back(In(16, true, Kind::PrefFloat, {}, "SoundVolume"));
    f.inputs.back().values[0] = 0.5f;
    f.inputs.push_back(In(16, true, Kind::PrefString, {}, "PlayerName"));
    f.inputs.back().text = "";
    f.inputs.push_back(In(17, true, Kind::Clock));
    // Too large for 32 bits, so the number must travel as a wider integer.
    f.inputs.back().number = 253402300799;
    f.inputs.push_back(In(17, true, Kind::ClockForward));
    f.inputs.back().number = 86400;
    f.inputs.push_back(In(18, true, Kind::AutoPilot, "PlayerCar_1"));
    f.inputs.back().text = "average";
    f.inputs.back().number = 4294967295;
    // With 306 frames this input sits before frame 307, which is never run. That is the latest
    // place an input may have: it stands for what happened after the last frame.
    f.inputs.push_back(In(f.frameCount() + 1, true, Kind::PrefInt, {}, "After"));
    // The second and third digests have the top bit set, which a signed or shortened reading would
    // spoil.
    f.digests = {1, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000000ull};
    f.finalDigest = 0x0123456789ABCDEFull;
    f.mode = 1;
    f.level = 9;
    f.result = "lost";
    f.seconds = 6.25;
    f.kills = 4;
    f.gameErrors = true;
    return f;
}

// Passes only if decoding throws a ReplayError whose text contains the reason. Another kind of
// exception is not caught here and fails the test.
void ExpectRefused(const std::string& bytes, const std::string& reason) {
    try {
        ReplayFile::Decode(bytes);
        ADD_FAILURE() << "read, expected refused (" << reason << ")";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
}

TEST(ReplayFileTest, EverythingReadsBackExactlyPackedOrStored) {
    const ReplayFile f = Sample();
    for (bool packed : {true, false}) {
        const ReplayFile back = ReplayFile::Decode(f.Encode(packed));
        EXPECT_EQ(back, f) << (packed ? "packed" : "stored");
        // -0 and 0 are different floats to hand a car.
        EXPECT_TRUE(std::signbit(back.steps[2].value.controls.throttle));
        EXPECT_TRUE(std::isinf(std::get<float>(back.prefs[2].second)));
    }
    // The frame runs add up as 300 + 1 + 2 + 1 + 1 + 1 = 306, and the step runs as 5 + 40 + 1 +
    // 900 = 946.
    EXPECT_EQ(f.frameCount(), 306u);
    EXPECT_EQ(f.stepCount(), 946u);
}

TEST(ReplayFileTest, EveryFrameTimeKeepsItsBits) {
    // Mixes times that binary floats hold exactly, such as 0.25 and 17, with ones they can only
    // approximate, such as 0.1 + 0.2, and reaches from a tiny 1e-300 up to a whole hour.
    for (double dt : {1.0 / 60.0, 0.016, 0.001, 0.1 + 0.2, 1e-300, 0.25, 17.0, 3600.0}) {
        ReplayFile f = Sample();
        f.frames = {{1, dt}};
        // With a single frame left, the sample's later inputs would lie outside the battle and the
        // file would be refused for that instead.
        f.inputs.clear();
        const ReplayFile back = ReplayFile::Decode(f.Encode());
        ASSERT_EQ(back.frames.size(), 1u);
        // Compares the bytes, since equality of doubles would let a changed sign of zero pass.
        EXPECT_EQ(std::memcmp(&back.frames[0].value, &dt, sizeof dt), 0) << dt;
    }
}

TEST(ReplayFileTest, AFileCutShortAnywhereIsRefused) {
    const ReplayFile f = Sample();
    for (bool packed : {true, false}) {
        const std::string whole = f.Encode(packed);
        // Starts at the empty file and stops one byte short of the whole, which is the only length
        // that may be read.
        for (std::size_t n = 0; n < whole.size(); ++n)
            EXPECT_THROW(ReplayFile::Decode(whole.substr(0, n)), ReplayError)
                << (packed ? "packed" : "stored") << ", cut at " << n << " of " << whole.size();
    }
}

TEST(ReplayFileTest, AnyChangedByteOfAPackedFileIsRefused) {
    const std::string whole = Sample().Encode();
    // The header's bytes, and a spread of the body's, each turned into another value.
    for (std::size_t at = 0; at < whole.size(); at += (at < 16 ? 1 : 7)) {
        std::string damaged = whole;
        // XOR with a value other than zero changes the byte whatever it held, so no round tests an
        // undamaged file.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        EXPECT_THROW(ReplayFile::Decode(damaged), ReplayError) << "byte " << at;
    }
}

TEST(ReplayFileTest, AStoredFileWithAnyChangedByteReadsOrIsRefusedButNeverOverruns) {
    const std::string whole = Sample().Encode(false);
    // Every byte but those deep inside the generator's long state, which are digits like any.
    const std::size_t from = 200, until = whole.size() - 800;
    // Steps byte by byte near both ends and by 101 in between, which keeps the number of decodes
    // down.
    for (std::size_t at = 0; at < whole.size(); at += (at > from && at < until) ? 101 : 1)
        for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
            // The four values cover zero, the largest byte without the top bit, the top bit alone
            // and all bits set. These are the edges for lengths and counts that use the top bit to
            // say that more bytes follow.
            std::string damaged = whole;
            damaged[at] = static_cast<char>(value);
            try {
                const std::string again = ReplayFile::Decode(damaged).Encode(false);
                // What reads is a recording that writes back to what was read (bytes, not
                // values: a changed float may have become a NaN, unequal to itself).
                EXPECT_EQ(ReplayFile::Decode(again).Encode(false), again) << "byte " << at;
            } catch (const ReplayError&) {
            }
        }
}

// Stored bodies made by hand, for the reader's own checks.
std::string Stored(const std::string& body) {
    // Eight letters, the format number 2, the packing byte 0 for stored, then the body's length.
    // Below 128 that length fits in a single byte.
    std::string out = "RYREPLAY";
    out += '\x02';
    out += '\x00';
    out += static_cast<char>(body.size());  // every body here is under 128 bytes
    return out + body;
}

TEST(ReplayFileTest, ForeignAndLyingFilesAreRefusedWithTheirReason) {
    const std::string good = Sample().Encode();
    std::string otherVersion = good;
    // The byte right after the eight letters is the format number, and the next one is the
    // packing.
    otherVersion[8] = '\x01';
    std::string unknownPacking = good;
    unknownPacking[9] = '\x07';
    std::string hugeBody = "RYREPLAY";
    // The length carries seven bits per byte, lowest first: four bytes of FF give 28 set bits and
    // 0F adds four more. No body follows, so the claimed size alone must lead to the refusal.
    hugeBody += "\x02\x01\xFF\xFF\xFF\xFF\x0F";  // 2^32 - 1 bytes unpacked
    const std::string trailing = Sample().Encode(false) + "x";
    // A body that starts well (two empty texts, seed, scene) and then claims 2^40 values.
    const std::string manyPrefs =
        Stored(std::string("\x00\x00\x00\x06", 4) + "\x80\x80\x80\x80\x80\x80\x01");
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a replay file"},
        {"a script", "scene 3\nwait 1\n", "not a replay file"},
        {"another format", otherVersion, "format 1"},
        {"unknown packing", unknownPacking, "packed in an unknown way"},
        {"a body larger than any battle's", hugeBody, "larger than any battle's"},
        {"bytes after the end", trailing, "bytes to spare"},
        {"a count past the end", manyPrefs, "run past its end"},
        {"a damaged pack", good.substr(0, 12) + std::string(good.size() - 12, 'z'), "damaged"},
        {"too large a file", std::string(ReplayFile::kMaxFileBytes + 1, 'R'), "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.bytes, c.reason);
    }
}

TEST(ReplayFileTest, WhatNoBattleCanHoldIsRefused) {
    // Encoding happens outside the try block of ExpectRefused, so the writer must put down
    // impossible values as they are; refusing them is the reader's work.
    auto refused = [](ReplayFile f, const char* reason) { ExpectRefused(f.Encode(false), reason); };
    ReplayFile late = Sample();
    // The same frame number as the sample's last input, 307, but after the frame instead of before
    // it, and no such frame exists.
    late.inputs.push_back(In(late.frameCount() + 1, false, Kind::Press, "X"));
    refused(late, "outside the battle's frames");
    ReplayFile farLate = Sample();
    // One frame further, 308, is too late even for an input that comes before its frame.
    farLate.inputs.push_back(In(farLate.frameCount() + 2, true, Kind::Pause));
    refused(farLate, "after the last frame");
    ReplayFile nothing = Sample();
    // Goes in at the front so that the inputs stay in order and frame 0 is the only thing wrong.
    nothing.inputs.insert(nothing.inputs.begin(), In(0, true, Kind::Pause));
    refused(nothing, "outside the battle's frames");
    ReplayFile noRun = Sample();
    noRun.frames.push_back({0, 0.01});
    refused(noRun, "a run of no frames");
    ReplayFile longFrame = Sample();
    // An hour, 3600 seconds, still reads back in the frame time test, so the limit lies between
    // that and 4000.
    longFrame.frames = {{1, 4000.0}};
    longFrame.inputs.clear();
    refused(longFrame, "out of range");
    ReplayFile notFinite = Sample();
    // Controls must be finite, unlike stored values, where the sample's infinity is accepted.
    notFinite.steps[1].value.controls.steer = std::nanf("");
    refused(notFinite, "not a finite number");
    ReplayFile badRandom = Sample();
    // The generator's state is kept as text, so it has to parse as one before the recording is
    // accepted.
    badRandom.random = "12 34 oops";
    refused(badRandom, "random generator");
    ReplayFile stopped = Sample();
    stopped.time.fixedDeltaTime = 0;
    refused(stopped, "clocks are out of range");
}

}  // namespace
}  // namespace ry
