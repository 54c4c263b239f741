// The installed icons are the window icon enlarged by whole numbers: every pixel of the
// window icon becomes a square block of the same colour and transparency, nothing blurred.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

class InstalledIcon : public ::testing::TestWithParam<int> {};

TEST_P(InstalledIcon, IsTheWindowIconInWholeBlocks) {
    const int size = GetParam();
    const QImage icon = QImage(QStringLiteral(VERMO_WINDOW_ICON)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    const QImage png =
        QImage(QStringLiteral(VERMO_ICON_DIR "/%1x%1/apps/" VERMO_APP_ID ".png").arg(size)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(png.isNull()) << "no icon of " << size;
    ASSERT_EQ(png.size(), QSize(size, size));
    const int factor = size / icon.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            ASSERT_EQ(png.pixel(x, y), icon.pixel(x / factor, y / factor)) << "pixel (" << x << ", " << y << ") of " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, ::testing::Values(16, 32, 48, 64, 128, 256),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// The icon has both transparent and opaque pixels, so the mask survived the enlargement.
TEST(InstalledIcon, KeepsTheTransparency) {
    const QImage png = QImage(QStringLiteral(VERMO_ICON_DIR "/256x256/apps/" VERMO_APP_ID ".png"));
    ASSERT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(128, 128)), 255);
}

}  // namespace
