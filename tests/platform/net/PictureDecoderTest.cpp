#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/net/PictureDecoder.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

namespace ry::test {
namespace {

// The size is passed along with the pointer because picture data holds zero bytes that would end a
// C string. An empty string arrives with a size of 0.
std::optional<Picture> Decode(const std::string& bytes, int maxSide = kMaxPictureSide) {
    return DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         maxSide);
}

TEST(PictureDecoder, DecodesPngAndJpegToRgba) {
    auto png = Decode(MakePng(3, 2, 10, 20, 30));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 3);
    EXPECT_EQ(png->height, 2);
    // Six pixels of 4 bytes make 24 bytes, so the rows must be packed with no padding between
    // them.
    ASSERT_EQ(png->rgba.size(), 3u * 2 * 4);
    EXPECT_EQ(png->rgba[0], 10);
    EXPECT_EQ(png->rgba[1], 20);
    EXPECT_EQ(png->rgba[2], 30);
    EXPECT_EQ(png->rgba[3], 255);

    auto jpeg = Decode(MakeJpeg(16, 8));
    ASSERT_TRUE(jpeg);
    // JPEG is lossy, so the size is checked and the pixel values are not.
    EXPECT_EQ(jpeg->width, 16);
    EXPECT_EQ(jpeg->height, 8);
}

TEST(PictureDecoder, RefusesWhatIsNotAWholePngOrJpeg) {
    std::string png = MakePng(8, 8);
    // A BMP header: the library could read it, the game takes only the two formats.
    std::string bmp = "BM" + std::string(60, '\0');
    // The two PNG cuts keep the 8-byte signature alone, and then the signature, the 25-byte IHDR
    // chunk and 7 bytes of the chunk after it. The last entry is just the start of a JPEG.
    for (const std::string& bytes :
         {std::string(), std::string("hello"), std::string("<html>404</html>"), bmp,
          std::string("GIF89a") + std::string(20, '\0'), png.substr(0, 8), png.substr(0, 40),
          std::string("\xFF\xD8\xFF", 3)}) {
        EXPECT_FALSE(Decode(bytes)) << bytes.size() << " bytes";
    }
}

TEST(PictureDecoder, RefusesPicturesOverTheSideCap) {
    // The cap itself is allowed: 64 passes and 65 fails. Width and height go over it in separate
    // calls, so checking one side alone would not pass.
    EXPECT_TRUE(Decode(MakePng(64, 16), 64));
    EXPECT_FALSE(Decode(MakePng(65, 16), 64));
    EXPECT_FALSE(Decode(MakePng(16, 65), 64));
    EXPECT_FALSE(Decode(MakeJpeg(65, 8), 64));
}

TEST(PictureDecoder, RefusesAHeaderThatClaimsAHugePicture) {
    // A valid PNG signature and IHDR claiming 100000 x 100000: refused on the header alone.
    std::string png = MakePng(1, 1);
    // The width sits at byte 16, after the signature (8), the chunk length (4) and the chunk type
    // (4), and the height follows at byte 20. Both are big-endian: 00 01 86 A0 is 100000.
    png[16] = 0;
    png[17] = 0x01;
    png[18] = static_cast<char>(0x86);
    png[19] = static_cast<char>(0xA0);
    png[20] = 0;
    png[21] = 0x01;
    png[22] = static_cast<char>(0x86);
    png[23] = static_cast<char>(0xA0);
    EXPECT_FALSE(Decode(png));
}

TEST(PictureDecoder, RefusesAChunkThatClaimsMoreThanWasReceived) {
    // The decoder would size a buffer from the claim: 1 GiB for a file of a hundred bytes.
    std::string png = MakePng(4, 4);
    std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A PNG chunk's length is the four big-endian bytes before its type, so writing 40 00 00 00
    // there claims 0x40000000 bytes.
    png[idat - 4] = 0x40;
    png[idat - 3] = png[idat - 2] = png[idat - 1] = 0;
    EXPECT_FALSE(Decode(png));
    // Overwriting bytes left png.size() as it was, so it still measures a whole 4 x 4 picture. The
    // 12 bytes cut are the IEND chunk: length, type and checksum, with no data.
    EXPECT_FALSE(Decode(MakePng(4, 4).substr(0, png.size() - 12)));  // no end marker
}

const std::filesystem::path kPictureCorpus =
    std::filesystem::path(RAMYARD_SOURCE_DIR) / "fuzz/corpus/picture_decode";

// The fuzzer's seeds are whole pictures, and what it once crashed on (crash-*) is refused,
// whatever the decoder behind the checks would have made of it.
TEST(PictureDecoder, DecodesEverySeedOfTheFuzzCorpusAndRefusesItsCrashes) {
    int seeds = 0, crashes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPictureCorpus)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        const bool crash = name.rfind("crash-", 0) == 0;
        EXPECT_EQ(Decode(ReadBytes(entry.path())).has_value(), !crash);
        ++(crash ? crashes : seeds);
    }
    // The minimum counts keep the loop from passing on a directory that has lost its files.
    EXPECT_GE(crashes, 2);
    EXPECT_GE(seeds, 8);
}

// libjpeg's files: a progressive one (Huffman tables between its scans) and a baseline one
// with a restart marker after every block row.
TEST(PictureDecoder, DecodesProgressiveJpegsAndScansWithRestarts) {
    for (const char* name : {"seed_progressive.jpg", "seed_restarts.jpg"}) {
        SCOPED_TRACE(name);
        auto picture = Decode(ReadBytes(kPictureCorpus / name));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 40);
        EXPECT_EQ(picture->height, 24);
    }
}

// Builds one JPEG segment. The big-endian length counts its own two bytes but not the marker: a
// body of 3 bytes gives FF, marker, 00 05, then the body.
std::string Segment(std::uint8_t marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xFF)};
    return segment + body;
}

// Takes plain integers so that values above 127 and zeros can be listed without casts. Each should
// lie between 0 and 255, as only the low byte is kept.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// A Huffman table: class and id, the 16 code counts, and as many symbols as they add up to
// (or `symbols` of them).
std::string HuffmanTable(int classAndId, std::vector<int> counts, int symbols = -1) {
    // Short lists are filled up with zeros to the 16 code lengths, so {0, 1} means a single code
    // of two bits.
    counts.resize(16, 0);
    std::string table = Bytes({classAndId});
    int total = 0;
    for (int count : counts) {
        table += static_cast<char>(count);
        total += count;
    }
    // A `symbols` value below the total makes a table that promises more than it carries. Zero is
    // a real request for none, which is why the default is -1.
    return table + std::string(static_cast<std::size_t>(symbols < 0 ? total : symbols), '\x01');
}

// The first two bytes are the start marker, so the inserted bytes are read before any of the
// picture's own segments.
std::string InsertAfterSoi(const std::string& jpeg, const std::string& bytes) {
    return jpeg.substr(0, 2) + bytes + jpeg.substr(2);
}

// The frame header's body (after its length), for editing its fields in place.
std::size_t FrameBody(const std::string& jpeg) {
    // Tries the baseline frame marker, then the progressive one. Skipping marker and length (2 + 2
    // bytes) leaves the precision at 0, height at 1, width at 3, component count at 5, and then
    // three bytes per component: id, sampling, quantisation table.
    std::size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) sof = jpeg.find("\xFF\xC2");
    EXPECT_NE(sof, std::string::npos);
    return sof + 4;
}

// Works on its own copy, so `good` stays whole for the next case and calls can be nested to change
// two bytes. An offset past the end throws.
std::string WithByte(std::string jpeg, std::size_t at, int value) {
    jpeg.at(at) = static_cast<char>(value);
    return jpeg;
}

// Every segment of one kind taken out. In entropy-coded data 0xFF is always followed by 0 or a
// restart, so the marker's two bytes only stand where a segment starts.
std::string WithoutSegments(std::string jpeg, std::uint8_t marker) {
    const std::string start = {'\xFF', static_cast<char>(marker)};
    for (std::size_t at = jpeg.find(start); at != std::string::npos; at = jpeg.find(start, at)) {
        const std::size_t length = (static_cast<std::uint8_t>(jpeg[at + 2]) << 8) |
                                   static_cast<std::uint8_t>(jpeg[at + 3]);
        jpeg.erase(at, 2 + length);
    }
    return jpeg;
}

// A scan whose first component takes Huffman tables 3, which no table segment defines.
std::string ScanNamingAnUndefinedTable(const std::string& jpeg) {
    const std::size_t sos = jpeg.find("\xFF\xDA");
    EXPECT_NE(sos, std::string::npos);
    return WithByte(jpeg, sos + 6, 0x33);
}

struct BadJpeg {
    const char* name;
    std::string bytes;
};

std::vector<BadJpeg> BadJpegs() {
    const std::string good = MakeJpeg(16, 8);
    const std::string progressive = ReadBytes(kPictureCorpus / "seed_progressive.jpg");
    const std::size_t frame = FrameBody(good);
    const std::size_t lastScan = progressive.rfind("\xFF\xDA");
    const std::string overfull =
        Segment(0xC4, HuffmanTable(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150, 150}));
    std::vector<BadJpeg> cases = {
        {"HuffmanCountsPast256", InsertAfterSoi(good, overfull)},
        {"HuffmanCountsPast256AfterAScan",
         progressive.substr(0, lastScan) + overfull + progressive.substr(lastScan)},
        {"HuffmanSymbolsPastTheSegment",
         InsertAfterSoi(good, Segment(0xC4, HuffmanTable(0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1}, 4)))},
        {"HuffmanClass2", InsertAfterSoi(good, Segment(0xC4, HuffmanTable(0x20, {0, 1})))},
        {"HuffmanId4", InsertAfterSoi(good, Segment(0xC4, HuffmanTable(0x04, {0, 1})))},
        {"QuantId4", InsertAfterSoi(good, Segment(0xDB, Bytes({0x04}) + std::string(64, '\x01')))},
        {"QuantPrecision2",
         InsertAfterSoi(good, Segment(0xDB, Bytes({0x20}) + std::string(64, '\x01')))},
        {"QuantShortOfItsTable",
         InsertAfterSoi(good, Segment(0xDB, Bytes({0x10}) + std::string(64, '\x01')))},
        {"FrameHeight0", WithByte(WithByte(good, frame + 1, 0), frame + 2, 0)},
        {"FrameWidth0", WithByte(WithByte(good, frame + 3, 0), frame + 4, 0)},
        {"FrameWiderThanTheCap", WithByte(WithByte(good, frame + 3, 0x08), frame + 4, 0x01)},
        {"FramePrecision12", WithByte(good, frame, 12)},
        {"FrameComponents0", WithByte(good, frame + 5, 0)},
        {"FrameComponents5", WithByte(good, frame + 5, 5)},
        {"FrameComponentsPastItsLength", WithByte(good, frame + 5, 4)},
        {"FrameSampling0", WithByte(good, frame + 7, 0x01)},
        {"FrameSampling5", WithByte(good, frame + 7, 0x15)},
        {"FrameQuantTable4", WithByte(good, frame + 8, 4)},
        {"SecondFrame", InsertAfterSoi(good, good.substr(frame - 4, 19))},
        {"ScanBeforeFrame", InsertAfterSoi(good, Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0})))},
        {"LosslessFrame", InsertAfterSoi(good, Segment(0xC3, good.substr(frame, 15)))},
        {"RestartIntervalOfWrongLength", InsertAfterSoi(good, Segment(0xDD, Bytes({0, 1, 2})))},
        {"SegmentPastTheEnd", good.substr(0, 15)},
        {"BytesBetweenSegments", InsertAfterSoi(good, Bytes({0x00}))},
        {"CutBeforeTheEndMarker", good.substr(0, good.size() - 2)},
        {"NoScan", good.substr(0, good.find("\xFF\xDA")) + "\xFF\xD9"},
        // Decoders that skip the check read tables nobody wrote.
        {"ScanNamesAnUndefinedTable", ScanNamingAnUndefinedTable(good)},
        {"ProgressiveWithoutTables", WithoutSegments(progressive, 0xC4)},
    };
    return cases;
}

TEST(PictureDecoder, RefusesJpegSegmentsTheDecoderWouldMisread) {
    // The unchanged picture has to decode first, or the refusals below would prove nothing about
    // the edits.
    ASSERT_TRUE(Decode(MakeJpeg(16, 8)));
    for (const BadJpeg& bad : BadJpegs()) EXPECT_FALSE(Decode(bad.bytes)) << bad.name;
}

// What the format lets a file hold besides the picture changes nothing of it: fill bytes, a
// comment, an application segment, an empty restart interval, a spare table, an empty table
// segment, arithmetic-coding conditioning (unused), a segment too short to skip, trailing bytes.
TEST(PictureDecoder, AcceptsFillBytesAndSegmentsItSkipsWithThePictureUnchanged) {
    const std::string good = MakeJpeg(16, 8);
    const auto expected = Decode(good);
    ASSERT_TRUE(expected);
    for (const std::string& bytes :
         {InsertAfterSoi(good, Bytes({0xFF, 0xFF})),
          InsertAfterSoi(good, Segment(0xFE, "drawn by us")),
          InsertAfterSoi(good, Segment(0xEE, std::string(12, '\0'))),
          InsertAfterSoi(good, Segment(0xDD, Bytes({0, 0}))),
          InsertAfterSoi(good, Segment(0xC4, HuffmanTable(0x13, {0, 0, 0, 0, 0, 0, 0, 0, 255, 1}))),
          InsertAfterSoi(good, Segment(0xC4, "")),
          InsertAfterSoi(good, Segment(0xCC, Bytes({0, 0}))),
          InsertAfterSoi(good, Bytes({0xFF, 0xE1, 0, 1})), good + "trailing bytes after the end"}) {
        auto picture = Decode(bytes);
        ASSERT_TRUE(picture) << bytes.size() << " bytes";
        EXPECT_EQ(picture->width, 16);
        EXPECT_EQ(picture->rgba, expected->rgba) << bytes.size() << " bytes";
    }
}

// A picture drawn small keeps only the pixels it is drawn with: scaled down to fit, its shape
// kept; one that fits already is left as it is.
TEST(PictureDecoder, DecodeToFitScalesDownToTheSideKeepingTheShape) {
    struct Case {
        int w, h, fit, outW, outH;
    };
    for (const Case& c : {Case{2048, 2048, 256, 256, 256}, Case{2048, 1024, 256, 256, 128},
                          Case{600, 1200, 256, 128, 256}, Case{2048, 1, 256, 256, 1},
                          Case{100, 50, 256, 100, 50}, Case{256, 256, 256, 256, 256}}) {
        const std::string png = MakePng(c.w, c.h, 200, 100, 50);
        auto p = DecodePictureToFit(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(),
                                    c.fit);
        ASSERT_TRUE(p) << c.w << "x" << c.h;
        EXPECT_EQ(p->width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(p->height, c.outH) << c.w << "x" << c.h;
        ASSERT_EQ(p->rgba.size(), static_cast<std::size_t>(c.outW) * c.outH * 4);
        // A flat colour stays that colour.
        EXPECT_NEAR(p->rgba[0], 200, 2);
        EXPECT_NEAR(p->rgba[1], 100, 2);
        EXPECT_NEAR(p->rgba[2], 50, 2);
        EXPECT_EQ(p->rgba[3], 255);
    }
    // A JPEG is decoded at a reduced scale first, then filtered to the side.
    for (const Case& c : {Case{2048, 1024, 256, 256, 128}, Case{1000, 1000, 256, 256, 256},
                          Case{200, 100, 256, 200, 100}}) {
        const std::string jpeg = MakeJpeg(c.w, c.h);
        auto p = DecodePictureToFit(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(),
                                    c.fit);
        ASSERT_TRUE(p) << c.w << "x" << c.h;
        EXPECT_EQ(p->width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(p->height, c.outH) << c.w << "x" << c.h;
    }
    // A picture cut short is refused here too, even where the rows it kept would fill the fit.
    const std::string cut = MakePng(1024, 1024, 10, 20, 30);
    EXPECT_FALSE(DecodePictureToFit(reinterpret_cast<const std::uint8_t*>(cut.data()),
                                    cut.size() - 12, 256));
    const std::string text = "no picture";
    EXPECT_FALSE(
        DecodePictureToFit(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 256));
}

}  // namespace
}  // namespace ry::test
