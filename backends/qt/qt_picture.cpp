/*
 * Wraps QImages as the platform's pictures, finds the image behind such a picture again, and
 * copies pixels between images. The constructor converts to SurfaceFormat once, so later copies
 * need no conversion.
 */
#include "backends/qt/qt_picture.h"

#include <cstring>
#include <memory>

namespace qtui {

QtPictureData::QtPictureData(std::string name, const QImage& image)
    : name_(std::move(name)), image_(image.convertToFormat(SurfaceFormat)) {}

platform::Picture MakePicture(std::string name, const QImage& image) {
    return platform::Picture(std::make_shared<const QtPictureData>(std::move(name), image));
}

const QImage& ImageOf(const platform::Picture& picture) {
    // Static, so the returned reference outlives the call.
    static const QImage none;
    const auto* data = dynamic_cast<const QtPictureData*>(picture.Data());
    return data ? data->Image() : none;
}

platform::WordsView WordsOf(QImage& image) {
    // bits() detaches an image that shares its pixels, so writes through the view leave other
    // copies alone. The stride is in words: a row of 40 bytes gives 10.
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(), image.bytesPerLine() / 4};
}

platform::ConstWordsView WordsOf(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

QRect CopyImage(QImage& dst, const QImage& src, int x, int y) {
    if (src.format() != dst.format() || src.isNull() || dst.isNull()) return {};
    const platform::PixelRect area = platform::CopyClipped(WordsOf(dst), WordsOf(src), x, y);
    return area.width == 0 ? QRect() : QRect(area.left, area.top, area.width, area.height);
}

}  // namespace qtui
