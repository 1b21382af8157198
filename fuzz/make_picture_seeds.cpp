// Writes the seed pictures of the picture_decode fuzzer (small PNGs and JPEGs of our own
// drawing) into fuzz/corpus/picture_decode/. Not part of the build; run from the repository root:
//   g++ -std=c++20 fuzz/make_picture_seeds.cpp -o /tmp/seeds $(pkg-config --cflags --libs stb)
//   /tmp/seeds fuzz/corpus/picture_decode
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

void Write(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string dir = argv[1];
    for (int channels : {1, 3, 4}) {
        const int w = 12, h = 9;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * channels);
        for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<std::uint8_t>(k * 37);
        std::string png, jpg;
        stbi_write_png_to_func(&Append, &png, w, h, channels, px.data(), w * channels);
        Write(dir + "/seed_" + std::to_string(channels) + ".png", png);
        if (channels != 4) {
            stbi_write_jpg_to_func(&Append, &jpg, w, h, channels, px.data(), 80);
            Write(dir + "/seed_" + std::to_string(channels) + ".jpg", jpg);
        }
    }
    return 0;
}
