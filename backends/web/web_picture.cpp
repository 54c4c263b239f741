#include "backends/web/web_picture.h"

namespace webui {

const Pixels* PixelsOf(const platform::Picture& picture) {
    const auto* data = static_cast<const WebPicture*>(picture.Data());
    return data ? &data->Image() : nullptr;
}

Pixels DecodeBitmap(std::span<const std::uint8_t> file) {
    Pixels out = platform::DecodeBitmapFile(file, 0xFF000000u);
    // 0xAARRGGBB to the canvas's red-first bytes.
    for (std::uint32_t& p : out.data) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    return out;
}

}  // namespace webui
