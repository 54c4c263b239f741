// Any bytes as the three texts of the custom level dialog, split at line breaks: reading them
// never fails, and the field they give is always one the game can build.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogs/custom_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view texts[3];
    for (std::string_view& text : texts) {
        const std::size_t end = rest.find('\n');
        text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const forms::CustomField f = forms::CustomFieldFromTexts(texts[0], texts[1], texts[2], {9, 9, 10}, {});
    const bool fits = f.width >= 1 && f.width <= forms::MAX_FIELD_SIDE && f.height >= 1 &&
                      f.height <= forms::MAX_FIELD_SIDE && f.width * f.height <= forms::MAX_FIELD_CELLS &&
                      f.mines >= 0 && f.mines <= f.width * f.height;
    if (!fits) std::abort();
    return 0;
}
