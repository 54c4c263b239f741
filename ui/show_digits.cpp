#include <cmath>
#include <cstdlib>
#include <string>

#include "core/mdlFunctions.h"

namespace mdlFunctions {

namespace {
constexpr float DIGIT_PITCH_TWIPS = 195;
}

void ShowDigits(platform::PictureBox& target, std::string text) {
    // A negative number leaves the display as it was.
    if (std::floor(std::strtod(text.c_str(), nullptr)) < 0) return;
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    MainWindowControls& w = frmMine();
    int shown = 0;
    for (std::size_t p = 0; p < 3; ++p) {
        const char c = text[p];
        // Only digits reach here; anything else would index past the digit pictures.
        if (c < '0' || c > '9') continue;
        target.PaintPicture(w.imgText[static_cast<std::size_t>(c - '0')]->GetPicture(),
                            static_cast<float>(p) * DIGIT_PITCH_TWIPS, 0.0f);
        shown = shown * 10 + (c - '0');
    }
    // An assistive tool reads the number the display shows, so 1000 seconds read as 100.
    target.SetAccessibleValue(std::to_string(shown));
}

}  // namespace mdlFunctions
