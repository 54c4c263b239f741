#include "backends/qt/picture_loader.h"

#include <QString>

#include <algorithm>
#include <array>

// Resources of a static library are registered by hand, once, before the first look-up.
static void RegisterPictures() { Q_INIT_RESOURCE(assets); }

namespace {

constexpr std::array<std::string_view, 27> kHolders = {
    "picNull",    "imgPressed", "imgFlag",    "picNumber0",  "picNumber1", "picNumber2", "picNumber3",
    "picNumber4", "picNumber5", "picNumber6", "picNumber7",  "imgNullMine", "imgMine",   "imgBlown",
    "imgWrongMine", "imgText0", "imgText1",   "imgText2",    "imgText3",   "imgText4",   "imgText5",
    "imgText6",   "imgText7",   "imgText8",   "imgText9",    "imgSmile",   "imgNotSmile",
};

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
    if (std::find(kHolders.begin(), kHolders.end(), holderName) == kHolders.end()) {
        return QImage();
    }
    return LoadBitmap(holderName);
}

QImage LoadDialogBackground() { return LoadBitmap("frmNewLevel"); }

QIcon LoadWindowIcon() { return QIcon(ResourcePath("vermo.ico")); }
