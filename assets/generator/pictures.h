#pragma once
// Every picture of the game, drawn from the descriptions kept in pictures.cpp.

#include <string>
#include <vector>

#include "assets/generator/bitmap_writer.h"

namespace assets {

struct HolderPicture {
    std::string holder;  // "picNull", "picNumber3", "imgText7", ...
    Image image;
    int bitsPerPixel;    // 24, or 8 for the two palette pictures
};

std::vector<HolderPicture> DrawHolderPictures();
IconImage DrawWindowIcon();

// The dialog's background is the photograph as it is; it must already measure 171 x 146.
inline constexpr int kBackgroundWidth = 171;
inline constexpr int kBackgroundHeight = 146;

struct AssetFile {
    std::string fileName;
    Bytes bytes;
};

// Every committed file of assets/, encoded; the photograph is the dialog's background.
std::vector<AssetFile> EncodeAssetFiles(const Image& photograph);

}  // namespace assets
