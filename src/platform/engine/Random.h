#pragma once
// The game's one random generator, owned by the running engine and seeded by --seed, so a run
// repeats from its seed whatever ran before it.
#include <cstdint>
#include <random>

namespace ry {

class Random {
public:
    static void InitState(std::uint64_t seed) { *current_ = Seeded(seed); }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        auto span =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        // Multiply-shift keeps the mapping the same on every standard library.
        auto pick = (static_cast<std::uint64_t>((*current_)()) * span) >> 32;
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick));
    }

    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive) {
        double u = static_cast<double>((*current_)()) / 4294967295.0;
        return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
    }

    static float value() { return Range(0.0f, 1.0f); }

    static std::mt19937 Seeded(std::uint64_t seed) {
        return std::mt19937(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    }

private:
    friend class Engine;
    static inline std::mt19937 idle_{5489u};
    static inline std::mt19937* current_ = &idle_;
};

}  // namespace ry
