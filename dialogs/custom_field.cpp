#include "dialogs/custom_field.h"

#include <algorithm>
#include <limits>

namespace forms {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::int16_t> ReadWholeNumber(std::string_view text) {
    text = Trimmed(text);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // The whole part is counted in a wide type and stops growing past the 16-bit range, so a
    // text of any length is read exactly without overflow.
    constexpr long kBeyond = -static_cast<long>(std::numeric_limits<std::int16_t>::min()) + 1;
    long whole = 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits)
        whole = std::min(kBeyond, whole * 10 + (text[at] - '0'));

    bool fraction = false;  // a digit other than 0 after the separator
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        for (++at; at < text.size() && IsDigit(text[at]); ++at, ++digits)
            fraction = fraction || text[at] != '0';
    }
    if (digits == 0 || at != text.size()) return std::nullopt;

    // The floor: a negative number with a fraction goes one further down.
    const long floored = negative ? -whole - (fraction ? 1 : 0) : whole;
    return static_cast<std::int16_t>(std::clamp<long>(floored, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

CustomField FitCustomField(CustomField field, FieldSides onScreen) {
    field.width = std::clamp<std::int16_t>(field.width, 1, MAX_FIELD_SIDE);
    field.height = std::clamp<std::int16_t>(field.height, 1, MAX_FIELD_SIDE);
    // Cells beyond the screen's edge could never be reached, and the game never won.
    field.width = std::min(field.width, std::max<std::int16_t>(onScreen.width, 1));
    field.height = std::min(field.height, std::max<std::int16_t>(onScreen.height, 1));
    // Both sides are at most 1928, so their product fits an int.
    if (field.width * field.height > MAX_FIELD_CELLS)
        field.height = static_cast<std::int16_t>(MAX_FIELD_CELLS / field.width);
    // A negative count would place no mine while the mines-left display, which shows no
    // negative number, kept the last game's count.
    const int cells = field.width * field.height;
    field.mines = static_cast<std::int16_t>(std::clamp<int>(field.mines, 0, cells));
    return field;
}

CustomField CustomFieldFromTexts(std::string_view width, std::string_view height, std::string_view mines,
                                 const CustomField& current, FieldSides onScreen) {
    return FitCustomField(
        {
            ReadWholeNumber(width).value_or(current.width),
            ReadWholeNumber(height).value_or(current.height),
            ReadWholeNumber(mines).value_or(current.mines),
        },
        onScreen);
}

}  // namespace forms
