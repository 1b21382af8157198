// Writes the seed pictures of the picture_decode fuzzer (small PNGs and JPEGs of our own
// drawing) into fuzz/corpus/picture_decode/. Not part of the build; run from the repository root:
//   g++ -std=c++20 fuzz/make_picture_seeds.cpp -o /tmp/seeds $(pkg-config --cflags --libs stb
//   libjpeg) /tmp/seeds fuzz/corpus/picture_decode
// The picture decoder's tests read the progressive and restart-marker seeds, which only
// libjpeg writes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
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

// libjpeg writes a progressive picture's Huffman tables between its scans, and restart
// markers inside a scan: the segments after the first scan that the other seeds lack.
std::string LibjpegJpeg(int w, int h, const std::vector<std::uint8_t>& rgb, bool progressive,
                        unsigned restartInterval) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    info.restart_interval = restartInterval;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < h; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(y) * w * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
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
    const int w = 40, h = 24;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t k = 0; k < rgb.size(); ++k)
        rgb[k] = static_cast<std::uint8_t>(k * 13 + k / 97);
    Write(dir + "/seed_progressive.jpg", LibjpegJpeg(w, h, rgb, true, 0));
    Write(dir + "/seed_restarts.jpg", LibjpegJpeg(w, h, rgb, false, 1));
    return 0;
}
