/*
 * Turns bitmap bytes into canvas-ordered pixels, and gives each picture a serial and an opacity
 * flag fixed at construction.
 */
#include "backends/web/web_picture.h"

#include <algorithm>

namespace webui {

// The scan reads pixels_, not the moved-from parameter, so pixels_ must stay declared before
// opaque_.
WebPicture::WebPicture(std::string name, Pixels pixels)
    : name_(std::move(name)), pixels_(std::move(pixels)), opaque_(std::all_of(pixels_.data.begin(), pixels_.data.end(), [](std::uint32_t p) {
          return p >> 24 == 0xFFu;
      })) {
    static int made = 0;
    // Serials start at 1; the picture box sends 0 for a fill without a picture.
    serial_ = ++made;
}

const WebPicture* WebPictureOf(const platform::Picture& picture) {
    return static_cast<const WebPicture*>(picture.Data());
}

const Pixels* PixelsOf(const platform::Picture& picture) {
    const WebPicture* data = WebPictureOf(picture);
    return data ? &data->Image() : nullptr;
}

// Red and blue trade places, alpha and green stay: 0xFF112233 becomes 0xFF332211.
Pixels DecodeBitmap(std::span<const std::uint8_t> file) {
    Pixels out = platform::DecodeBitmapFile(file, 0xFF000000u);
    // 0xAARRGGBB to the canvas's red-first bytes.
    for (std::uint32_t& p : out.data) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    return out;
}

}  // namespace webui
