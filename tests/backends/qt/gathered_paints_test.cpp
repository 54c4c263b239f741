// Paints gathered and applied row by row must leave the image exactly as copying each one when
// it was asked for: compared on random paints that overlap, stick out of the image and use more
// pictures than are held at once.

#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <vector>

#include "backends/qt/gathered_paints.h"
#include "backends/qt/qt_picture.h"

namespace {

// A picture whose every pixel differs from the others' and from every other picture's.
platform::Picture Numbered(int number, int w, int h) {
    QImage image(w, h, qtui::SurfaceFormat);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(number, x * 9, y * 9));
    return qtui::MakePicture("numbered", image);
}

TEST(GatheredPaints, EndAsIfEachPaintHadBeenCopiedInTurn) {
    std::mt19937 random(12);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // More pictures than the gatherer holds at once, and an empty one that paints nothing.
    std::vector<platform::Picture> pictures{platform::Picture()};
    for (int n = 1; n <= 80; ++n) pictures.push_back(Numbered(n, between(1, 25), between(1, 25)));

    qtui::GatheredPaints gathered;
    for (int round = 0; round < 500; ++round) {
        const QSize size(between(1, 60), between(1, 60));
        QImage expected(size, qtui::SurfaceFormat);
        expected.fill(qRgb(round % 256, 1, 2));
        QImage image = expected.copy();
        const int paints = between(1, 200);
        for (int n = 0; n < paints; ++n) {
            const platform::Picture& picture = pictures[static_cast<std::size_t>(between(0, 80))];
            const int x = between(-25, size.width()), y = between(-25, size.height());
            const bool changes = !qtui::CopyImage(expected, qtui::ImageOf(picture), x, y).isEmpty();
            ASSERT_EQ(gathered.Add(image, image.size(), picture, x, y), changes) << "round " << round << ", paint " << n;
        }
        gathered.ApplyTo(image);
        ASSERT_TRUE(gathered.Empty());
        ASSERT_EQ(image, expected) << "round " << round;
    }
}

}  // namespace
