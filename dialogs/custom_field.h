#pragma once
// What the custom level dialog makes of the three texts the player typed: each read as a whole
// number, then the field brought within what the game can build and paint and the screen can
// show whole.

#include <cstdint>
#include <optional>
#include <string_view>

namespace forms {

// The field is painted at (i - 1) * 17 in 16-bit pixel coordinates, and the cascade counts
// its passes in 16 bits: no side beyond 1928 cells, no field beyond 32767 cells.
inline constexpr std::int16_t MAX_FIELD_SIDE = 1928;
inline constexpr std::int16_t MAX_FIELD_CELLS = 32767;

struct CustomField {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t mines = 0;
    friend bool operator==(const CustomField&, const CustomField&) = default;
};

// The most columns and rows whose main window fits the screen.
struct FieldSides {
    std::int16_t width = MAX_FIELD_SIDE;
    std::int16_t height = MAX_FIELD_SIDE;
    friend bool operator==(const FieldSides&, const FieldSides&) = default;
};

// The text as a number, floored and held to the 16-bit range; nullopt when it is not a number.
// A number is an optional sign, digits and an optional fraction after "." or ",", at least one
// digit in all, with blanks allowed only before and after it.
std::optional<std::int16_t> ReadWholeNumber(std::string_view text);

// In this order: sides held to 1..1928; each side lowered to what fits the screen (never below
// 1); the height lowered until the field has at most 32767 cells; mines held to 0..cells.
CustomField FitCustomField(CustomField field, FieldSides onScreen);

// The values OK leaves: each text read, a text that is no number keeping its current value,
// and the result fitted.
CustomField CustomFieldFromTexts(std::string_view width, std::string_view height, std::string_view mines,
                                 const CustomField& current, FieldSides onScreen);

}  // namespace forms
