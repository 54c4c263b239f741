/*
 * Wraps images as pictures, converting each to the common surface format once, when it is made,
 * and copies them into surfaces by rows.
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
    static const QImage none;
    const auto* data = dynamic_cast<const QtPictureData*>(picture.Data());
    return data ? data->Image() : none;
}

// The area is clipped first, and differing formats copy nothing. A source 16 wide placed at x = -4
// gives an area from 0, 12 wide: reading starts 4 pixels (16 bytes) into each row and copies 48
// bytes. Each side steps by its own stride, as rows may be of different lengths.
QRect CopyImage(QImage& dst, const QImage& src, int x, int y) {
    const QRect area = QRect(x, y, src.width(), src.height()).intersected(dst.rect());
    if (area.isEmpty() || src.format() != dst.format()) return {};
    // Rows are copied whole: a field of tens of thousands of cells is painted in one release.
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    const qsizetype toStride = dst.bytesPerLine();
    const qsizetype fromStride = src.bytesPerLine();
    uchar* to = dst.bits() + area.top() * toStride + area.left() * 4;
    const uchar* from = src.constBits() + (area.top() - y) * fromStride + (area.left() - x) * 4;
    for (int row = area.top(); row <= area.bottom(); ++row, to += toStride, from += fromStride)
        std::memcpy(to, from, bytes);
    return area;
}

}  // namespace qtui
