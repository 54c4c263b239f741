// The committed files are exactly what the generator makes, so nobody edits a picture by hand.

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/generator/photograph.h"
#include "assets/generator/pictures.h"
#include "tests/assets/bitmap_decoder.h"

namespace assets_test {
namespace {

TEST(Generator, MakesTheCommittedFilesByteForByte) {
    const assets::Image photograph = assets::ReadPhotograph(VERMO_ASSET_PHOTO);
    const auto files = assets::EncodeAssetFiles(photograph);
    // A wrong count stops the test here, since the loop below checks only files the generator
    // returns.
    ASSERT_EQ(files.size(), 29u) << "27 holder pictures, the icon and the dialog's background";
    for (const assets::AssetFile& file : files) {
        const auto committed = ReadFileBytes(std::filesystem::path(VERMO_ASSETS_DIR) / file.fileName);
        EXPECT_TRUE(committed == file.bytes) << file.fileName << " differs from the generator's output; run make assets";
    }
}

TEST(Generator, RefusesWhatItCannotStore) {
    assets::Image tooManyColours(17, 16);
    // Makes 272 different colours, more than a byte can index. The high part of i goes into green,
    // so i = 256 gives (0, 1, 0) and does not repeat the black of i = 0.
    for (int i = 0; i < 17 * 16; ++i) {
        tooManyColours.Set(i % 17, i / 17, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0});
    }
    EXPECT_THROW(assets::EncodeBmp8(tooManyColours), std::length_error);
    // One column narrower than the 171 x 146 of the dialog's background.
    EXPECT_THROW(assets::EncodeAssetFiles(assets::Image(170, 146)), std::invalid_argument);
    EXPECT_THROW(assets::ReadPhotograph(QStringLiteral(VERMO_ASSETS_DIR "/no-such-photograph.png")), std::runtime_error);
}

}  // namespace
}  // namespace assets_test
