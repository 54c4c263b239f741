// Makes the installed icons from the game's 16 x 16 window icon: each size is the same picture
// enlarged by a whole number, every pixel a square block, so the icon stays crisp in menus.
//
// Usage: vermo_icon_scaler ICON OUTPUT_DIR NAME SIZE...
// writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for every SIZE.

#include <QDir>
#include <QImage>
#include <cstdio>
#include <string>

namespace {

QImage Enlarge(const QImage& source, int factor) {
    QImage out(source.width() * factor, source.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, source.pixel(x / factor, y / factor));
    }
    return out;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "vermo_icon_scaler: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Fail("usage: vermo_icon_scaler ICON OUTPUT_DIR NAME SIZE...");
    QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) return Fail(std::string("cannot read ") + argv[1]);
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    if (icon.width() != icon.height()) return Fail("the icon is not square");

    const QDir outDir(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int k = 4; k < argc; ++k) {
        const int size = std::stoi(argv[k]);
        if (size < icon.width() || size % icon.width() != 0) {
            return Fail("size " + std::string(argv[k]) + " is not a whole multiple of the icon");
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!outDir.mkpath(folder)) return Fail("cannot create " + folder.toStdString());
        const QString path = outDir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!Enlarge(icon, size / icon.width()).save(path, "PNG")) return Fail("cannot write " + path.toStdString());
    }
    return 0;
}
