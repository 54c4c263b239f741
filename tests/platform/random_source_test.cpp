// The game's random source: values in [0, 1), and games begun within one tick of the clock
// still get different fields.

#include <gtest/gtest.h>

#include <vector>

#include "platform/random_source.h"

namespace {

std::vector<double> Draws(platform::RandomSource& source, int count) {
    std::vector<double> values;
    for (int k = 0; k < count; ++k) values.push_back(source.Next());
    return values;
}

TEST(RandomSource, SameTimeOfDayTwiceGivesOtherValues) {
    platform::RandomSource source(42);
    source.Mix(43200.25);
    const std::vector<double> first = Draws(source, 20);
    source.Mix(43200.25);
    EXPECT_NE(Draws(source, 20), first);
}

TEST(RandomSource, MixingKeepsTheEarlierState) {
    platform::RandomSource a(1);
    platform::RandomSource b(2);
    a.Mix(100.0);
    b.Mix(100.0);
    EXPECT_NE(Draws(a, 20), Draws(b, 20)) << "the time of day must not replace the state";
}

TEST(RandomSource, ValuesLieInTheHalfOpenUnitInterval) {
    const double times[] = {0.0, 0.5, 86399.99};
    platform::RandomSource source(7);
    double low = 1, high = 0;
    for (const double t : times) {
        source.Mix(t);
        for (const double v : Draws(source, 20000)) {
            ASSERT_GE(v, 0.0);
            ASSERT_LT(v, 1.0);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // A sound generator covers the interval, not a corner of it.
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

}  // namespace
