#pragma once
// The preset levels: what field each of levels 1 to 3 plays on. Level 4 plays the custom values.

#include <array>
#include <cstdint>

namespace mdlFunctions {

struct LevelField {
    std::int16_t width;
    std::int16_t height;
    std::int16_t mines;
};

inline constexpr std::int16_t LEVEL_CUSTOM = 4;

// Indexed by intLevel - 1.
inline constexpr std::array<LevelField, 3> PRESET_LEVELS{{
    {9, 9, 10},
    {16, 16, 40},
    {30, 16, 99},
}};

}  // namespace mdlFunctions
