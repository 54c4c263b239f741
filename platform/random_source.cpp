#include "platform/random_source.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <random>

namespace platform {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

RandomSource::RandomSource()
    : RandomSource((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}() ^
                   static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

RandomSource::RandomSource(std::uint64_t seed) {
    for (auto& word : s_) word = SplitMix(seed);
}

void RandomSource::Mix(double timeOfDay) {
    // Fold the clock into the state instead of replacing it: the old state keeps its entropy.
    // The clock's bits as they are; memcpy, as emscripten's libc++ has no bit_cast.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &timeOfDay, sizeof bits);
    std::uint64_t x = bits ^ NextBits();
    for (auto& word : s_) word ^= SplitMix(x);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // xoshiro's one forbidden state
}

double RandomSource::Next() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

std::uint64_t RandomSource::NextBits() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
}

}  // namespace platform
