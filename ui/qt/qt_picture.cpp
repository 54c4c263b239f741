/*
 * Wraps Qt images as platform pictures, gets them back and copies one image into another. Pictures
 * are converted to one format when made, so CopyImage can move raw bytes into a surface of that
 * format.
 */
#include "ui/qt/qt_picture.h"

#include <cstring>
#include <memory>

namespace qtui {

QtPictureData::QtPictureData(std::string name, const QImage& image)
    : name_(std::move(name)), image_(image.convertToFormat(SurfaceFormat)) {}

platform::Picture MakePicture(std::string name, const QImage& image) {
    return platform::Picture(std::make_shared<const QtPictureData>(std::move(name), image));
}

const QImage& ImageOf(const platform::Picture& picture) {
    // Static, so the returned reference stays valid when the picture holds no Qt data.
    static const QImage none;
    const auto* data = dynamic_cast<const QtPictureData*>(picture.Data());
    return data ? data->Image() : none;
}

QRect CopyImage(QImage& dst, const QImage& src, int x, int y) {
    const QRect area = QRect(x, y, src.width(), src.height()).intersected(dst.rect());
    if (area.isEmpty() || src.format() != dst.format()) return {};
    // Rows are copied whole: a field of tens of thousands of cells is painted in one release.
    const int bytes = area.width() * 4;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        // With x = -3, area.left() is 0 and the copy starts at source pixel 3.
        const uchar* from = src.constScanLine(row - y) + (area.left() - x) * 4;
        std::memcpy(dst.scanLine(row) + area.left() * 4, from, static_cast<std::size_t>(bytes));
    }
    return area;
}

}  // namespace qtui
