#pragma once
// The game's random source: xoshiro256** seeded once from the OS, with the time of day mixed
// in at every Randomize, so two games begun within one clock tick still differ.

#include <array>
#include <cstdint>

namespace platform {

class RandomSource {
public:
    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    void Mix(double timeOfDay);
    // Uniform in [0, 1): 53 random bits, so the largest value is 1 - 2^-53.
    double Next();

private:
    std::uint64_t NextBits();
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace platform
