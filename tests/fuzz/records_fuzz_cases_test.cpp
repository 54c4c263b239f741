// Records files of every length from empty to well past the three records, with random
// content: the round trip reads what it should and touches no byte the game does not own.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/fuzz/records_round_trip.h"

namespace {

constexpr int kContentsPerLength = 64;

class RecordsFileOfLength : public ::testing::TestWithParam<int> {};

TEST_P(RecordsFileOfLength, RoundTripKeepsWhatTheGameDoesNotOwn) {
    std::mt19937 random(static_cast<std::uint32_t>(GetParam()));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < kContentsPerLength; ++k) {
        std::vector<std::uint8_t> file(static_cast<std::size_t>(GetParam()));
        for (auto& b : file) b = static_cast<std::uint8_t>(byte(random));
        // No new time, then a new best time on each level in turn.
        for (int level = 0; level <= 3; ++level) {
            ASSERT_EQ(records_check::RoundTripFault(file, level), "") << "new best on level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecordsFileOfLength, ::testing::Range(0, 17),
                         [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

}  // namespace
