// The pictures built into the program: every holder gets its own file's pixels, nothing else loads.

#include <gtest/gtest.h>

#include <QPixmap>

#include <string>
#include <string_view>
#include <vector>

#include "backends/qt/picture_loader.h"
#include "backends/qt/qt_picture.h"
#include "platform/picture_cache.h"
#include "tests/assets/bitmap_decoder.h"

namespace assets_test {
namespace {

// The expected pixels come from the tests' own bitmap decoder, so the loader is not compared with
// itself. Null and size are asserted first because the loop reads both images at the same
// coordinates and must stay inside each. The mask drops the alpha byte that QImage::pixel puts on
// top, leaving only red, green and blue to compare. A failed ASSERT returns from this helper
// alone, at the first wrong pixel, not from the test that called it.
void ExpectSamePixels(const QImage& loaded, const std::string& file) {
    const Bitmap b = DecodeBitmap(ReadFileBytes(std::filesystem::path(VERMO_ASSETS_DIR) / file));
    ASSERT_FALSE(loaded.isNull()) << file;
    ASSERT_EQ(loaded.width(), b.pixels.width) << file;
    ASSERT_EQ(loaded.height(), b.pixels.height) << file;
    for (int y = 0; y < b.pixels.height; ++y)
        for (int x = 0; x < b.pixels.width; ++x)
            ASSERT_EQ(loaded.pixel(x, y) & 0xFFFFFFu, b.pixels.At(x, y)) << file << " (" << x << ", " << y << ")";
}

// Gives 27 names: 9 listed, 8 numerals and 10 digits. Each is both the holder asked for and, with
// ".bmp" added, the file compared, and it also names its test case, so it must be unique and made
// of characters gtest accepts there.
std::vector<std::string> HolderNames() {
    std::vector<std::string> names = {"picNull", "imgPressed",   "imgFlag",  "imgNullMine", "imgMine",
                                      "imgBlown", "imgWrongMine", "imgSmile", "imgNotSmile"};
    // Stops at picNumber7; picNumber8 is used below as a name that must be refused.
    for (int n = 0; n < 8; ++n) names.push_back("picNumber" + std::to_string(n));
    for (int d = 0; d < 10; ++d) names.push_back("imgText" + std::to_string(d));
    return names;
}

class HolderPicture : public testing::TestWithParam<std::string> {};

TEST_P(HolderPicture, IsItsOwnFile) { ExpectSamePixels(LoadHolderPicture(GetParam()), GetParam() + ".bmp"); }

INSTANTIATE_TEST_SUITE_P(EveryHolder, HolderPicture, testing::ValuesIn(HolderNames()),
                         [](const auto& info) { return info.param; });

// The label is kept apart from the holder because holders here may be empty or contain dots,
// slashes or a NUL, none of which gtest takes in a test name.
struct UnknownCase {
    const char* name;
    // A std::string, so that a NUL can sit inside: "picNull\0x" is built with length 9, being 7
    // letters, the NUL and the x.
    std::string holder;
};

void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class UnknownHolder : public testing::TestWithParam<UnknownCase> {};

// The cache asks its backend for a name the game has, and for no other, even of a loader that
// would read whatever it is given.
TEST_P(UnknownHolder, GetsNoPictureAndNeverReachesTheLoader) {
    const std::string& holder = GetParam().holder;
    EXPECT_TRUE(LoadHolderPicture(holder).isNull());
    if (holder == platform::DialogBackground) return;  // one of the game's pictures, if no holder's
    std::vector<std::string> asked;
    platform::PictureCache cache([&](std::string_view name) {
        asked.emplace_back(name);
        return qtui::MakePicture(std::string(name), QImage(1, 1, QImage::Format_RGB32));
    });
    // A known name must get through first; otherwise a cache that refused everything would pass
    // the checks that follow.
    EXPECT_TRUE(cache.Get("picNull"));
    EXPECT_FALSE(cache.Get(holder));
    EXPECT_FALSE(cache.Get(holder)) << "asked again";
    EXPECT_EQ(asked, std::vector<std::string>{"picNull"});
}

// Near misses, the other pictures' names, and names that would reach other files.
INSTANTIATE_TEST_SUITE_P(Names, UnknownHolder,
                         testing::Values(UnknownCase{"Empty", ""}, UnknownCase{"LowerCase", "picnull"},
                                         UnknownCase{"NumeralBeyond7", "picNumber8"},
                                         UnknownCase{"DigitBeyond9", "imgText10"},
                                         UnknownCase{"DigitWithoutItsNumber", "imgText"},
                                         UnknownCase{"FaceButton", "imgControl"},
                                         UnknownCase{"DialogBackground", "frmNewLevel"},
                                         UnknownCase{"Program", "vermo"}, UnknownCase{"FileName", "picNull.bmp"},
                                         UnknownCase{"PathOutOfTheFolder", "../assets/picNull"},
                                         UnknownCase{"EmbeddedNul", std::string("picNull\0x", 9)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogBackground, IsTheCommittedPhotograph) { ExpectSamePixels(LoadDialogBackground(), "frmNewLevel.bmp"); }

TEST(WindowIcon, IsSixteenSquareAndClearOutsideTheBall) {
    const QIcon icon = LoadWindowIcon();
    ASSERT_FALSE(icon.isNull());
    // Brings the icon's pixels to one format with an alpha channel, whatever format the pixmap
    // had.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
    EXPECT_EQ(qAlpha(image.pixel(7, 7)), 255);
}

// Frames, task bars and docks ask for 16, 32 or 48 pixels; each gets whole blocks of the 16.
TEST(WindowIcon, CarriesSixteenThirtyTwoAndFortyEightAsWholeBlocks) {
    const QIcon icon = LoadWindowIcon();
    // The lists are compared in order, so the sizes must also be reported from smallest to
    // largest.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    const QImage small = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (const int size : {32, 48}) {
        const QImage large = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(large.size(), QSize(size, size));
        // 2 or 3. At 48, pixel (47, 5) must equal pixel (15, 1) of the small icon, since integer
        // division by 3 maps each 3 x 3 block to one source pixel.
        const int factor = size / 16;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(large.pixel(x, y), small.pixel(x / factor, y / factor)) << size << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace assets_test
