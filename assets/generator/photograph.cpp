/*
 * Loads a picture file through Qt and copies it, pixel by pixel, into the generator's own image
 * type.
 */
#include "assets/generator/photograph.h"

#include <QImage>

#include <stdexcept>

namespace assets {

Image ReadPhotograph(const QString& path) {
    const QImage source(path);
    if (source.isNull()) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    // Brings any source format to 8 bits a channel and drops the alpha channel, which the target
    // type cannot hold.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    Image image(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            image.Set(x, y, {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                             static_cast<std::uint8_t>(qBlue(c))});
        }
    }
    return image;
}

}  // namespace assets
