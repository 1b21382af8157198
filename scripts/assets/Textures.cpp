#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ry::assets {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
Rgb Hex(int rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

std::uint32_t HashInts(int x, int y, int seed) {
    auto n = static_cast<std::uint32_t>(x) * 374761393u +
             static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return n ^ (n >> 16);
}
float Hash01(int x, int y, int seed) {
    return static_cast<float>(HashInts(x, y, seed) & 0xffffffu) / 16777215.0f;
}

// Value noise that repeats every `period` cells, so the texture tiles.
float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return Hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Octaves of noise over the unit square (u, v in 0..1), tiling.
float Fbm(float u, float v, int base, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = base;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                           seed + o * 17);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

Picture Draw(int size, int channels,
             const std::function<void(float u, float v, int x, int y, float* out)>& f) {
    Picture p{size, channels,
              std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * channels))};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c[4] = {0, 0, 0, 1};
            f((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
              (static_cast<float>(y) + 0.5f) / static_cast<float>(size), x, y, c);
            for (int k = 0; k < channels; ++k)
                p.pixels[static_cast<std::size_t>((y * size + x) * channels + k)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
        }
    return p;
}

void Put(float* out, Rgb c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

// Asphalt: dark binder with lighter stones, patches of wear and a few sealed cracks.
Picture Asphalt(int size) {
    return Draw(size, 3, [size](float u, float v, int x, int y, float* out) {
        const float grain = Hash01(x, y, 11);
        const float stones = Fbm(u, v, 32, 3, 12);
        const float patches = Fbm(u, v, 3, 3, 13);
        // Near white on average: the floor's own colour tints it, the texture only varies it.
        float s =
            0.8f + 0.12f * (grain - 0.5f) + 0.18f * (stones - 0.5f) + 0.16f * (patches - 0.5f);
        if (grain > 0.985f) s += 0.2f;  // a light chip of aggregate
        // A sealed crack wandering across part of the tile.
        const float crack = std::fabs(v - 0.62f - 0.08f * std::sin(u * 2 * kPi) -
                                      0.04f * (Fbm(u, v, 8, 2, 14) - 0.5f));
        if (crack < 1.0f / static_cast<float>(size) && u > 0.15f && u < 0.55f) s *= 0.78f;
        Put(out, Mix(Rgb{s, s, s * 1.03f}, Scale(Hex(0x5A5040), s * 2.2f), 0.15f * patches));
    });
}

// Packed dirt with tufts of grass: the yard around the arenas.
Picture Grass(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float big = Fbm(u, v, 4, 4, 21);
        const float fine = Hash01(x, y, 22);
        const float blades = Fbm(u, v, 64, 2, 23);
        const Rgb grass = Mix(Hex(0x3F6B2A), Hex(0x5E8A36), blades);
        const Rgb dirt = Mix(Hex(0x6B5A40), Hex(0x7D6A4C), fine);
        const float cover = std::clamp((big - 0.38f) * 4, 0.0f, 1.0f);
        Put(out, Scale(Mix(dirt, grass, cover), 0.9f + 0.2f * fine));
    });
}

// A wall face from top to bottom: a steel rail with bolts, cast concrete in panels with
// seams and stains, a yellow and black band, and a row of tyres along the foot.
Picture Wall(int size) {
    return Draw(size, 3, [size](float u, float v, int x, int y, float* out) {
        const float n = Fbm(u, v, 8, 4, 31);
        const float fine = Hash01(x, y, 32);
        if (v < 0.12f) {
            // The rail: two ridges catching the light.
            const float ridge = 0.5f + 0.5f * std::cos(v / 0.12f * 2 * kPi * 2);
            float s = 0.55f + 0.25f * ridge + 0.05f * (fine - 0.5f);
            const float bx = std::fmod(u * 8, 1.0f) - 0.5f, by = v / 0.12f - 0.5f;
            if (bx * bx + by * by < 0.02f) s = 0.3f;
            Put(out, {s, s, s * 1.05f});
            return;
        }
        if (v < 0.6f) {
            float s = 0.86f + 0.16f * (n - 0.5f) + 0.05f * (fine - 0.5f);
            // Panel seams every quarter of the tile, and rust streaks running down from them.
            const float seam = std::fabs(std::fmod(u * 4, 1.0f) - 0.5f);
            if (seam > 0.49f) s *= 0.6f;
            const float streak = Fbm(u * 4, v * 0.5f, 16, 2, 33);
            s -= 0.12f * std::max(0.0f, streak - 0.6f) * (v - 0.12f) * 4;
            Put(out, {s, s * 0.98f, s * 0.94f});
            return;
        }
        if (v < 0.66f) {
            // Hazard stripes.
            const bool yellow = std::fmod((u * 16 + v * 16), 2.0f) < 1.0f;
            const Rgb c = yellow ? Hex(0xE2B714) : Hex(0x1E1E1E);
            Put(out, Scale(c, 0.9f + 0.15f * fine));
            return;
        }
        // Tyres seen from the side, eight across the tile, each a dark ring round a hub.
        const float cx = std::fmod(u * 8, 1.0f) - 0.5f;
        const float cy = (v - 0.83f) / 0.34f * 1.0f;
        const float r = std::sqrt(cx * cx + cy * cy * 1.0f);
        float s = 0.07f + 0.04f * fine;
        if (r < 0.48f) {
            s = 0.11f + 0.05f * std::cos(r * 40) * 0.5f + 0.05f * fine;
            if (r > 0.4f) s += 0.06f * (0.5f - cy);  // the light on the top of the tread
            if (r < 0.2f) s = 0.04f;
        }
        (void)size;
        Put(out, {s, s, s});
    });
}

// Brushed steel.
Picture Steel(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float brush = Noise(u * 2, v * 256, 256, 41) * 0.5f + Hash01(x, y / 3, 42) * 0.5f;
        const float dirt = Fbm(u, v, 4, 3, 43);
        const float s = 0.62f + 0.14f * (brush - 0.5f) - 0.12f * std::max(0.0f, dirt - 0.55f);
        Put(out, {s, s * 1.01f, s * 1.04f});
    });
}

// Plain concrete for pillars and stands.
Picture Concrete(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float n = Fbm(u, v, 6, 4, 51);
        const float pits = Hash01(x, y, 52) > 0.97f ? -0.12f : 0.0f;
        const float s = 0.84f + 0.16f * (n - 0.5f) + pits;
        Put(out, {s, s * 0.99f, s * 0.96f});
    });
}

// Tread: blocks across a dark band, for the tyre stacks and the wheels.
Picture Tyre(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float fine = Hash01(x, y, 61);
        const float block = std::fmod(u * 24 + (std::fmod(v * 4, 1.0f) < 0.5f ? 0.5f : 0.0f), 1.0f);
        const float groove = std::fabs(std::fmod(v * 4, 1.0f) - 0.5f);
        float s = 0.13f + 0.03f * fine;
        if (block < 0.18f || groove < 0.06f) s = 0.05f;
        Put(out, {s, s, s});
    });
}

// The WhirlPool's floor: painted concrete, worn where cars circle, with ripples of water
// in its low spots.
Picture Bowl(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float n = Fbm(u, v, 4, 4, 71);
        const float fine = Hash01(x, y, 72);
        const float ripple = 0.5f + 0.5f * std::sin((u + 0.3f * Fbm(u, v, 3, 2, 73)) * 2 * kPi * 6);
        float s = 0.86f + 0.16f * (n - 0.5f) + 0.05f * (fine - 0.5f);
        const float wet = std::clamp((Fbm(u, v, 3, 3, 74) - 0.55f) * 5, 0.0f, 1.0f);
        Rgb c = {s, s, s};
        c = Mix(c, Scale(Hex(0xB8D4E8), 0.85f + 0.2f * ripple), wet * 0.6f);
        Put(out, c);
    });
}

// Clouds: white where there are clouds, alpha their cover; shaded a little underneath.
Picture Clouds(int size) {
    return Draw(size, 4, [](float u, float v, int, int, float* out) {
        const float n = Fbm(u, v, 4, 5, 81);
        const float cover = std::clamp((n - 0.48f) * 3.2f, 0.0f, 1.0f);
        const float shade = 0.82f + 0.18f * Fbm(u + 0.02f, v + 0.02f, 8, 3, 82);
        out[0] = shade;
        out[1] = shade;
        out[2] = shade * 1.02f;
        out[3] = cover;
    });
}

// A crowd on the stands: rows of seats with people in bright shirts.
Picture Crowd(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const int row = static_cast<int>(v * 16);
        const int seat = static_cast<int>(u * 32);
        const float ry = std::fmod(v * 16, 1.0f), rx = std::fmod(u * 32, 1.0f);
        const float fine = Hash01(x, y, 91);
        Rgb c = Scale(Hex(0x4D4F55), 0.8f + 0.2f * fine);  // the concrete step
        if (ry > 0.65f) c = Scale(Hex(0x2A2C30), 1);       // the riser's shadow
        const float here = Hash01(seat, row, 92);
        if (here < 0.8f && ry < 0.62f) {
            static const int shirts[] = {0xC0392B, 0x2E86C1, 0xF1C40F, 0xECF0F1,
                                         0x27AE60, 0xE67E22, 0x8E44AD, 0x34495E};
            const Rgb shirt = Hex(shirts[HashInts(seat, row, 93) % 8]);
            const float dx = rx - 0.5f;
            if (ry < 0.22f && dx * dx + (ry - 0.12f) * (ry - 0.12f) < 0.02f)
                c = Hex(0xE0B090);  // a head
            else if (ry >= 0.2f && std::fabs(dx) < 0.32f)
                c = Scale(shirt, 0.8f + 0.25f * fine);
        }
        Put(out, c);
    });
}

// Leaves for the trees' crowns, bark for their trunks (the lower eighth of the picture).
Picture Foliage(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float fine = Hash01(x, y, 101);
        if (v > 0.875f) {
            const float bark = Noise(u * 32, v * 4, 32, 102);
            const float s = 0.28f + 0.12f * bark + 0.05f * fine;
            Put(out, {s, s * 0.8f, s * 0.6f});
            return;
        }
        const float clumps = Fbm(u, v, 8, 4, 103);
        const Rgb c = Mix(Hex(0x1E4D1E), Hex(0x4E8A32), clumps);
        Put(out, Scale(c, 0.75f + 0.45f * fine * clumps));
    });
}

// Car panels: white (the car's colour tints it) with seams, grime toward the sills and
// scratches; the rows at the bottom are a grille.
Picture Paint(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        const float fine = Hash01(x, y, 111);
        float s = 0.92f + 0.06f * (Fbm(u, v, 4, 3, 112) - 0.5f) + 0.02f * (fine - 0.5f);
        const float seamU = std::fabs(std::fmod(u * 3, 1.0f) - 0.5f);
        if (seamU > 0.492f) s *= 0.55f;
        const float grime = std::clamp((v - 0.6f) * 2.5f, 0.0f, 1.0f) * Fbm(u, v, 16, 2, 113);
        s *= 1 - 0.45f * grime;
        if (Hash01(x / 2, y / 14, 114) > 0.995f) s *= 0.7f;  // a scratch
        Put(out, {s, s, s});
    });
}

// Fence boards: sponsors' bands in bright colours.
Picture Banner(int size) {
    return Draw(size, 3, [](float u, float v, int x, int y, float* out) {
        static const int bands[] = {0xC0392B, 0xF1C40F, 0x2E86C1, 0x27AE60, 0xE67E22, 0xECF0F1};
        const int board = static_cast<int>(u * 6);
        const Rgb base = Hex(bands[board % 6]);
        const float lu = std::fmod(u * 6, 1.0f);
        Rgb c = base;
        // A word of blocky letters on each board.
        const int col = static_cast<int>(lu * 20), rowv = static_cast<int>(v * 8);
        if (rowv >= 3 && rowv <= 4 && col >= 3 && col <= 16 &&
            Hash01(col, rowv + board * 9, 121) > 0.35f)
            c = board % 6 == 5 ? Hex(0x17202A) : Hex(0xFFFFFF);
        if (lu < 0.02f || lu > 0.98f) c = Hex(0x202020);
        Put(out, Scale(c, 0.88f + 0.12f * Hash01(x, y, 122)));
    });
}

// Chrome and painted rims.
Picture Rim(int size) {
    return Draw(size, 3, [](float u, float v, int, int, float* out) {
        const float du = u - 0.5f, dv = v - 0.5f;
        const float r = std::sqrt(du * du + dv * dv) * 2;
        const float a = std::atan2(dv, du);
        float s = 0.75f + 0.2f * std::cos(a * 2 + 1) * (1 - r);
        if (r > 0.92f) s = 0.35f;
        Put(out, {s, s, s * 1.05f});
    });
}

}  // namespace

std::vector<std::pair<std::string, Picture>> MakeTextures(int size) {
    return {{"asphalt", Asphalt(size)}, {"grass", Grass(size)},       {"wall", Wall(size)},
            {"steel", Steel(size)},     {"concrete", Concrete(size)}, {"tyre", Tyre(size)},
            {"bowl", Bowl(size)},       {"clouds", Clouds(size)},     {"crowd", Crowd(size)},
            {"foliage", Foliage(size)}, {"paint", Paint(size)},       {"banner", Banner(size)},
            {"rim", Rim(size)}};
}

}  // namespace ry::assets
