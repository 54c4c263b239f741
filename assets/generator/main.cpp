// Makes the game's pictures: `write DIR PHOTO` writes every file of assets/ into DIR;
// `sheet FILE PHOTO` draws a contact sheet of them for checking by eye.

#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/generator/photograph.h"
#include "assets/generator/pictures.h"

namespace {

// Copies pixel by pixel, so that Qt can paint and scale the picture; qRgb makes each pixel fully
// opaque.
QImage ToQImage(const assets::Image& image) {
    QImage result(image.Width(), image.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const assets::Rgb c = image.At(x, y);
            result.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    }
    return result;
}

// Transparent pixels become a checkerboard, so the icon's outline shows.
QImage IconOnChecks(const assets::IconImage& icon) {
    QImage result = ToQImage(icon.pixels);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            // The mask has the same row-major order as the picture, so one index serves both.
            if (!icon.opaque[static_cast<std::size_t>(y * result.width() + x)]) {
                result.setPixel(x, y, (x + y) % 2 ? qRgb(0xDD, 0xDD, 0xDD) : qRgb(0xFF, 0xFF, 0xFF));
            }
        }
    }
    return result;
}

// Returns the program's exit status. All the files are encoded before the first is opened, so a
// photograph of the wrong size throws without touching the directory. A failed write stops the
// loop and leaves the files already written in place.
int WriteFiles(const QString& directory, const assets::Image& photograph) {
    for (const assets::AssetFile& file : assets::EncodeAssetFiles(photograph)) {
        QFile out(directory + "/" + QString::fromStdString(file.fileName));
        const auto size = static_cast<qint64>(file.bytes.size());
        // QFile buffers its writes, so a full disk may show only at the flush; a short write
        // counts as a failure too.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char*>(file.bytes.data()), size) != size || !out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}

// A few cells as the field shows them: closed tiles first, the 16 x 16 pictures over them.
QImage FieldSample(const std::vector<assets::HolderPicture>& pictures) {
    const auto find = [&pictures](const std::string& holder) {
        for (const auto& p : pictures) {
            if (p.holder == holder) return ToQImage(p.image);
        }
        // An unknown name gives a null image, which the painter draws as nothing, so only the
        // closed tile shows in that cell.
        return QImage();
    };
    const std::vector<std::vector<std::string>> rows = {
        {"picNull", "imgNullMine", "imgNullMine", "picNumber0", "picNumber1", "picNumber2", "picNull"},
        {"imgPressed", "picNumber3", "picNumber4", "picNumber5", "picNumber6", "picNumber7", "imgFlag"},
        {"picNull", "imgMine", "imgBlown", "imgWrongMine", "imgFlag", "picNull", "picNull"},
    };
    // Cells are 17 pixels apart, so 7 x 3 of them measure 119 x 51.
    QImage field(17 * 7, 17 * 3, QImage::Format_RGB32);
    field.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&field);
    const QImage closed = find("picNull");
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 7; ++i) {
            // A 16 x 16 picture drawn over the tile leaves the tile's last column and row in view,
            // and these form the lines between cells.
            painter.drawImage(i * 17, j * 17, closed);
            painter.drawImage(i * 17, j * 17, find(rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]));
        }
    }
    return field;
}

// Works in two passes: the first finds a place for each tile and so the height of the sheet, the
// second paints. Returns the program's exit status.
int WriteSheet(const QString& file, const assets::Image& photograph) {
    constexpr int kScale = 8;
    constexpr int kMargin = 16;
    constexpr int kLabel = 18;
    constexpr int kWidth = 1400;
    const auto pictures = assets::DrawHolderPictures();

    struct Tile {
        QString name;
        QImage image;
        int scale;
    };
    // The single pictures are enlarged to show their pixels; the field and the icon also appear at
    // their true size. The order here is the order on the sheet.
    std::vector<Tile> tiles;
    for (const auto& p : pictures) {
        tiles.push_back({QString::fromStdString(p.holder), ToQImage(p.image), kScale});
    }
    tiles.push_back({"vermo.ico", IconOnChecks(assets::DrawWindowIcon()), kScale});
    const QImage field = FieldSample(pictures);
    tiles.push_back({"field 1:1", field, 1});
    tiles.push_back({"field 4:1", field, 4});
    tiles.push_back({"vermo.ico 1:1", IconOnChecks(assets::DrawWindowIcon()), 1});
    tiles.push_back({"frmNewLevel.bmp", ToQImage(photograph), 1});

    // Lay the tiles out in rows, left to right.
    struct Placed {
        int x, y;
    };
    // Runs parallel to the tiles: place i belongs to tile i.
    std::vector<Placed> places;
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (const Tile& t : tiles) {
        const int w = t.image.width() * t.scale, h = t.image.height() * t.scale + kLabel;
        // Starts a new row when the tile would cross the right margin. The second condition keeps
        // a tile wider than the sheet from leaving an empty row above it.
        if (x + w > kWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        places.push_back({x, y});
        // Narrow tiles still take 90 pixels, to leave room for the name below. A 17-pixel picture
        // at scale 8 is 136 wide and moves x on by 152.
        x += std::max(w, 90) + kMargin;
        rowHeight = std::max(rowHeight, h);
    }
    // The last row has not been added to y yet, so its height is added here.
    QImage sheet(kWidth, y + rowHeight + kMargin, QImage::Format_RGB32);
    sheet.fill(QColor(0x70, 0x70, 0x78));
    QPainter painter(&sheet);
    painter.setFont(QFont("Liberation Sans", 10));
    painter.setPen(Qt::white);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        // The fast transformation repeats pixels without smoothing, so each one becomes a sharp
        // square.
        const QImage big = t.image.scaled(t.image.size() * t.scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.drawImage(places[i].x, places[i].y, big);
        // The text's y is its baseline, 14 pixels below the picture and inside the 18 kept for the
        // label.
        painter.drawText(places[i].x, places[i].y + big.height() + kLabel - 4, t.name);
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    if (!sheet.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means a wrong command line, 1 a failure while reading, drawing or writing.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s write DIR PHOTO.png | sheet FILE.png PHOTO.png\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the sheet needs fonts, never a screen
    }
    QGuiApplication app(argc, argv);
    try {
        // Read before the mode is looked at, so an unreadable photograph is reported first, even
        // with an unknown mode.
        const assets::Image photograph = assets::ReadPhotograph(QString::fromLocal8Bit(argv[3]));
        if (mode == "write") return WriteFiles(QString::fromLocal8Bit(argv[2]), photograph);
        if (mode == "sheet") return WriteSheet(QString::fromLocal8Bit(argv[2]), photograph);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
