#include "backends/qt/picture_loader.h"

#include <QPixmap>
#include <QString>

#include "platform/picture.h"

// Resources of a static library are registered by hand, once, before the first look-up.
static void RegisterPictures() { Q_INIT_RESOURCE(assets); }

namespace {

QString ResourcePath(std::string_view fileName) {
    static const bool registered = (RegisterPictures(), true);
    static_cast<void>(registered);
    return QStringLiteral(":/vermo/") + QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

QImage LoadBitmap(std::string_view baseName) {
    // The two palette pictures come back as RGB like the rest, so every picture paints alike.
    return QImage(ResourcePath(baseName) + QStringLiteral(".bmp")).convertToFormat(QImage::Format_RGB32);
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
