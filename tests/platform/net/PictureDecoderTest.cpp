#include <gtest/gtest.h>

#include <string>

#include "platform/net/PictureDecoder.h"
#include "support/TestPictures.h"

namespace ry::test {
namespace {

std::optional<Picture> Decode(const std::string& bytes, int maxSide = kMaxPictureSide) {
    return DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         maxSide);
}

TEST(PictureDecoder, DecodesPngAndJpegToRgba) {
    auto png = Decode(MakePng(3, 2, 10, 20, 30));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 3);
    EXPECT_EQ(png->height, 2);
    ASSERT_EQ(png->rgba.size(), 3u * 2 * 4);
    EXPECT_EQ(png->rgba[0], 10);
    EXPECT_EQ(png->rgba[1], 20);
    EXPECT_EQ(png->rgba[2], 30);
    EXPECT_EQ(png->rgba[3], 255);

    auto jpeg = Decode(MakeJpeg(16, 8));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 16);
    EXPECT_EQ(jpeg->height, 8);
}

TEST(PictureDecoder, RefusesWhatIsNotAWholePngOrJpeg) {
    std::string png = MakePng(8, 8);
    // A BMP header: the library could read it, the game takes only the two formats.
    std::string bmp = "BM" + std::string(60, '\0');
    for (const std::string& bytes :
         {std::string(), std::string("hello"), std::string("<html>404</html>"), bmp,
          std::string("GIF89a") + std::string(20, '\0'), png.substr(0, 8), png.substr(0, 40),
          std::string("\xFF\xD8\xFF", 3)}) {
        EXPECT_FALSE(Decode(bytes)) << bytes.size() << " bytes";
    }
}

TEST(PictureDecoder, RefusesPicturesOverTheSideCap) {
    EXPECT_TRUE(Decode(MakePng(64, 16), 64));
    EXPECT_FALSE(Decode(MakePng(65, 16), 64));
    EXPECT_FALSE(Decode(MakePng(16, 65), 64));
    EXPECT_FALSE(Decode(MakeJpeg(65, 8), 64));
}

TEST(PictureDecoder, RefusesAHeaderThatClaimsAHugePicture) {
    // A valid PNG signature and IHDR claiming 100000 x 100000: refused on the header alone.
    std::string png = MakePng(1, 1);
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
    png[idat - 4] = 0x40;
    png[idat - 3] = png[idat - 2] = png[idat - 1] = 0;
    EXPECT_FALSE(Decode(png));
    EXPECT_FALSE(Decode(MakePng(4, 4).substr(0, png.size() - 12)));  // no end marker
}

}  // namespace
}  // namespace ry::test
