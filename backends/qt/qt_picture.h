#pragma once
// A picture of the game made real: an opaque QImage kept in the one format every surface uses,
// so painting a picture is a plain copy of its rows.

#include <QImage>
#include <string>

#include "platform/picture.h"
#include "platform/pixel_image.h"

namespace qtui {

inline constexpr QImage::Format SurfaceFormat = QImage::Format_RGB32;

class QtPictureData final : public platform::PictureData {
public:
    QtPictureData(std::string name, const QImage& image);

    int WidthPx() const override { return image_.width(); }
    int HeightPx() const override { return image_.height(); }
    const std::string& Name() const override { return name_; }
    const QImage& Image() const { return image_; }

private:
    std::string name_;
    QImage image_;
};

platform::Picture MakePicture(std::string name, const QImage& image);

// The image behind a picture; a null image for an empty picture or one of another backend.
const QImage& ImageOf(const platform::Picture& picture);

// The words of a 32-bit image, for the shared copies.
platform::WordsView WordsOf(QImage& image);
platform::ConstWordsView WordsOf(const QImage& image);

// Copies `src` into `dst` with its top-left at (x, y), clipped to `dst`; returns the rectangle
// of `dst` that changed (empty when nothing did).
QRect CopyImage(QImage& dst, const QImage& src, int x, int y);

}  // namespace qtui
