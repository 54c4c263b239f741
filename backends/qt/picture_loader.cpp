#include "backends/qt/picture_loader.h"

#include <QFile>
#include <QPixmap>
#include <QString>

#include "platform/picture.h"
#include "platform/pixel_image.h"

// Resources of a static library are registered by hand, once, before the first look-up.
static void RegisterPictures() { Q_INIT_RESOURCE(assets); }

namespace {

QString ResourcePath(std::string_view fileName) {
    static const bool registered = (RegisterPictures(), true);
    static_cast<void>(registered);
    return QStringLiteral(":/vermo/") + QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

QImage LoadBitmap(std::string_view baseName) {
    // Through the game's own decoder, as on every backend: the palette pictures come back as
    // RGB like the rest, so every picture paints alike.
    QFile file(ResourcePath(baseName) + QStringLiteral(".bmp"));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray bytes = file.readAll();
    const platform::PixelImage pixels = platform::DecodeBitmapFile(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}, 0xFF000000u);
    if (pixels.width == 0) return QImage();
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    platform::CopyClipped({reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(), image.bytesPerLine() / 4},
                          pixels.View(), 0, 0);
    return image;
}

}  // namespace

QImage LoadHolderPicture(std::string_view holderName) {
    // Only known names reach the resource system, so no name can point at another file.
    if (!platform::IsHolderPicture(holderName)) return QImage();
    return LoadBitmap(holderName);
}

QImage LoadDialogBackground() { return LoadBitmap(platform::DialogBackground); }

QIcon LoadWindowIcon() {
    // The 16-pixel picture enlarged by whole numbers, so a task bar or a frame that asks for 32
    // or 48 pixels gets crisp blocks rather than its own smoothing of the small one.
    const QImage small = QImage(ResourcePath("vermo.ico")).convertToFormat(QImage::Format_ARGB32);
    QIcon icon;
    if (small.isNull()) return icon;
    for (const int factor : {1, 2, 3})
        icon.addPixmap(QPixmap::fromImage(small.scaled(small.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}
