// Paints gathered and applied row by row must leave the image exactly as copying each one when
// it was asked for: compared on random paints that overlap, stick out of the image and use more
// pictures than are held at once, applied at once or in parts, shown ahead of the copy, on one
// core or several.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backends/qt/gathered_paints.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/row_workers.h"
#include "tests/support/time_bound.h"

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
        // Odd rounds hand all their paints over in one call, which must end the same.
        const bool together = round % 2 == 1;
        std::vector<platform::PictureAtPx> batch;
        std::size_t changing = 0;
        // A batch may be larger than the gatherer takes in at once; some, like a field's, use
        // only a few pictures, so nothing is copied early to free them.
        const int paints = between(1, together ? 1500 : 200);
        const int kinds = round % 4 == 3 ? 3 : 80;
        for (int n = 0; n < paints; ++n) {
            const platform::Picture& picture = pictures[static_cast<std::size_t>(between(0, kinds))];
            const int x = between(-25, size.width()), y = between(-25, size.height());
            const bool changes = !qtui::CopyImage(expected, qtui::ImageOf(picture), x, y).isEmpty();
            changing += changes;
            if (together)
                batch.push_back({&picture, x, y});
            else
                ASSERT_EQ(gathered.Add(image, image.size(), picture, x, y), changes) << "round " << round << ", paint " << n;
        }
        if (together) {
            ASSERT_EQ(gathered.AddAll(image, image.size(), batch), changing) << "round " << round;
        }
        gathered.ApplyTo(image);
        ASSERT_TRUE(gathered.Empty());
        ASSERT_EQ(image, expected) << "round " << round;
    }
}

// Images large enough that a band is shared out among the cores, shown a band at a time before
// the paints are copied, with new paints and partial copies between bands. Every row shown is
// the row the image will end with, shown exactly once, and showing leaves the image as it was.
TEST(GatheredPaints, RowsShownAheadAreTheRowsTheImageEndsWith) {
    std::mt19937 random(7);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<platform::Picture> pictures;
    for (int n = 1; n <= 70; ++n) pictures.push_back(Numbered(n, between(1, 40), between(1, 40)));

    qtui::GatheredPaints gathered;
    for (int round = 0; round < 12; ++round) {
        const QSize size(between(300, 900), between(300, 900));
        QImage expected(size, qtui::SurfaceFormat);
        expected.fill(qRgb(round, 3, 4));
        QImage image = expected.copy();
        auto paint = [&](int count) {
            for (int n = 0; n < count; ++n) {
                const platform::Picture& picture = pictures[static_cast<std::size_t>(between(0, 69))];
                const int x = between(-40, size.width()), y = between(-40, size.height());
                qtui::CopyImage(expected, qtui::ImageOf(picture), x, y);
                gathered.Add(image, image.size(), picture, x, y);
            }
        };
        paint(between(500, 5000));
        for (int first = 0; first < size.height();) {
            const int last = std::min(size.height() - 1, first + between(1, 300));
            // Mostly whole rows, as a field's are; sometimes part of them, reaching past the sides.
            const int left = between(0, 2) == 0 ? between(-20, size.width() / 2) : 0;
            const int right = left == 0 ? size.width() - 1 : between(left, size.width() + 20);
            const int l = std::max(left, 0), r = std::min(right, size.width() - 1);
            const QImage before = image.copy();
            QImage shown(size, qtui::SurfaceFormat);
            std::vector<int> times(static_cast<std::size_t>(size.height()), 0);
            std::mutex outside;  // guards the list of rows shown that were not asked for
            std::vector<int> strays;
            gathered.ShowRows(image, QRect(QPoint(left, first), QPoint(right, last)), [&](int y, const uchar* row) {
                if (y < first || y > last) {
                    std::lock_guard lock(outside);
                    strays.push_back(y);
                    return;
                }
                ++times[static_cast<std::size_t>(y)];  // each row on one thread only
                std::memcpy(shown.scanLine(y) + l * 4, row + l * 4, static_cast<std::size_t>(r - l + 1) * 4);
            });
            ASSERT_TRUE(strays.empty()) << "round " << round << ", rows " << first << " to " << last;
            ASSERT_EQ(image, before) << "round " << round << ": showing rows " << first << " to " << last << " changed the image";
            for (int y = first; y <= last; ++y) {
                ASSERT_EQ(times[static_cast<std::size_t>(y)], 1) << "round " << round << ", row " << y;
                ASSERT_EQ(std::memcmp(shown.constScanLine(y) + l * 4, expected.constScanLine(y) + l * 4, static_cast<std::size_t>(r - l + 1) * 4), 0)
                    << "round " << round << ", row " << y << ", columns " << l << " to " << r;
            }
            first = last + 1;
            switch (between(0, 3)) {
                case 0: paint(between(1, 50)); break;  // a paint now finishes a copy under way
                case 1: gathered.ApplyRows(image, between(0, size.height())); break;  // part of the copy, then more shown
                default: break;
            }
        }
        gathered.ApplyTo(image);
        ASSERT_TRUE(gathered.Empty());
        ASSERT_EQ(image, expected) << "round " << round;
    }
}

// After a fill the rows are made from the fill and the kept paints alone: the image's old pixels
// (garbage here) must never show, whether the paints lie in the cells of a grid, stacked a few
// deep as a field's, or anywhere, overlapping; shown in bands with paints and partial copies
// between, or only read. Streamed to a window, rows of cells mostly alike (an opened field's)
// go there straight from the pictures, wherever the columns shown begin and end.
struct KeptCase {
    const char* name;
    bool grid;      // every paint at a corner of 17-pixel cells, none larger than a cell
    bool shown;     // the rows shown in bands, or the image only read
    bool streamed;  // shown by streaming them to a window, often not into the image
};

class KeptPaints : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptPaints, MakeTheRowsFromTheFillWithoutReadingTheImage) {
    const KeptCase c = GetParam();
    std::mt19937 random(31);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<platform::Picture> pictures;
    for (int n = 1; n <= 12; ++n) pictures.push_back(c.grid ? Numbered(n, n == 1 ? 17 : between(12, 17), n == 1 ? 17 : between(12, 17)) : Numbered(n, between(1, 40), between(1, 40)));

    qtui::GatheredPaints gathered;
    for (int round = 0; round < 8; ++round) {
        const QSize size(between(400, 800), between(400, 800));
        const QRgb back = qRgb(round, 200, 100);
        QImage expected(size, qtui::SurfaceFormat);
        expected.fill(back);
        QImage image(size, qtui::SurfaceFormat);
        image.fill(qRgb(255, 0, 255));  // what the fill replaces, never to be seen again
        gathered.FillAndKeep(image, back);
        auto paint = [&](int count) {
            for (int n = 0; n < count; ++n) {
                const platform::Picture& picture = pictures[static_cast<std::size_t>(between(0, 11))];
                const int x = c.grid ? between(0, size.width() / 17) * 17 : between(-40, size.width());
                const int y = c.grid ? between(0, size.height() / 17) * 17 : between(-40, size.height());
                qtui::CopyImage(expected, qtui::ImageOf(picture), x, y);
                gathered.Add(image, image.size(), picture, x, y);
            }
        };
        if (c.streamed && c.grid) {
            // An opened field: every cell shows the first picture, a few something else; the
            // fill shows on either side of it.
            const int cellsLeft = between(0, 1) * 17, cellsRight = size.width() - between(0, 30);
            for (int y = 0; y < size.height(); y += 17)
                for (int x = cellsLeft; x < cellsRight; x += 17) {
                    qtui::CopyImage(expected, qtui::ImageOf(pictures[0]), x, y);
                    gathered.Add(image, image.size(), pictures[0], x, y);
                }
            paint(between(0, 40));
        } else {
            paint(between(500, 3000));
        }
        if (c.shown) {
            for (int first = 0; first < size.height();) {
                const int last = std::min(size.height() - 1, first + between(1, 300));
                // Streamed, sometimes part of the rows, from anywhere in a cell to anywhere.
                const int left = c.streamed && between(0, 2) == 0 ? between(0, size.width() - 1) : 0;
                const int right = left > 0 ? between(left, size.width() - 1) : size.width() - 1;
                const QRect area(QPoint(left, first), QPoint(right, last));
                QImage shown(size, qtui::SurfaceFormat);
                shown.fill(qRgb(0, 255, 0));  // where nothing is to be streamed, nothing may be
                if (c.streamed)
                    gathered.ShowRows(image, area, {shown.bits() + left * 4, shown.bytesPerLine(), left, static_cast<std::size_t>(area.width()) * 4},
                                      between(0, 3) == 0);
                else
                    gathered.ShowRows(image, area, [&](int y, const uchar* row) {
                        std::memcpy(shown.scanLine(y), row, static_cast<std::size_t>(size.width()) * 4);
                    });
                qtui::StreamDone();
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        ASSERT_EQ(shown.pixel(x, y), area.contains(x, y) ? expected.pixel(x, y) : qRgb(0, 255, 0))
                            << "round " << round << ", pixel " << x << "," << y << " of the rows " << first << " to " << last
                            << ", columns " << left << " to " << right;
                first = last + 1;
                switch (between(0, 3)) {
                    case 0: paint(between(1, 50)); break;
                    case 1: gathered.ApplyRows(image, between(0, size.height())); break;
                    default: break;
                }
            }
        }
        gathered.ApplyTo(image);
        ASSERT_TRUE(gathered.Empty());
        ASSERT_EQ(image, expected) << "round " << round;
    }
    gathered.Discard();
}

INSTANTIATE_TEST_SUITE_P(GatheredPaints, KeptPaints,
                         ::testing::Values(KeptCase{"InTheCellsOfAGridShownInBands", true, true, false},
                                           KeptCase{"InTheCellsOfAGridOnlyRead", true, false, false},
                                           KeptCase{"InTheCellsOfAGridStreamedToAWindow", true, true, true},
                                           KeptCase{"AnywhereShownInBands", false, true, false},
                                           KeptCase{"AnywhereOnlyRead", false, false, false},
                                           KeptCase{"AnywhereStreamedToAWindow", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row streamed past the cache lands whole and alone wherever it starts and ends in a cache
// line: the bytes before the first whole line and after the last go the ordinary way.
TEST(StreamRow, CopiesEveryByteAndNoOtherWhateverTheAlignment) {
    std::vector<uchar> from(1200), to(1400);
    for (std::size_t n = 0; n < from.size(); ++n) from[n] = static_cast<uchar>(n * 7 + 1);
    for (int start = 0; start < 64; ++start)
        for (const int offset : {0, 4, 13})
            for (const int bytes : {0, 1, 4, 15, 16, 60, 63, 64, 65, 127, 128, 200, 1000}) {
                std::fill(to.begin(), to.end(), uchar{0});
                // From a line's start, so `start` is the place in the line the row begins at.
                uchar* const line = to.data() + (64 - reinterpret_cast<std::uintptr_t>(to.data()) % 64) % 64;
                qtui::StreamRow(line + start, from.data() + offset, static_cast<std::size_t>(bytes));
                qtui::StreamDone();
                for (std::ptrdiff_t n = 0; n < static_cast<std::ptrdiff_t>(to.size()); ++n) {
                    const std::ptrdiff_t at = n - (line + start - to.data());
                    const uchar expected = at >= 0 && at < bytes ? from[static_cast<std::size_t>(offset + at)] : uchar{0};
                    ASSERT_EQ(to[static_cast<std::size_t>(n)], expected) << "row of " << bytes << " bytes at " << start << " in a line, byte " << at;
                }
            }
}

// Every part of every round runs once, whether there are more parts than threads or fewer, and
// whether the threads were woken ahead for it, more than once, or for a round that never came.
TEST(RowWorkers, RunEveryPartOnceInEveryRound) {
    qtui::RowWorkers workers;
    // A worker that misses its caller would leave Run waiting for ever.
    const testsupport::TimeBound bound("RowWorkers::Run, every part once in every round");
    for (const int parts : {0, 1, 2, 3, qtui::RowWorkers::Parts(), qtui::RowWorkers::Parts() + 5, 40}) {
        for (int round = 0; round < 200; ++round) {
            for (int expect = 0; expect < round % 4; ++expect) workers.Expect();
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
            workers.Run(parts, [&](int part) { runs[static_cast<std::size_t>(part)].fetch_add(1); });
            for (int part = 0; part < parts; ++part)
                ASSERT_EQ(runs[static_cast<std::size_t>(part)].load(), 1) << parts << " parts, round " << round << ", part " << part;
        }
    }
    workers.Expect();  // and the threads still end with the pool
}

// The caller's own part ends first and a worker's part after it: the worker must wake the
// caller, which by then waits for it.
TEST(RowWorkers, AWorkerThatEndsLastWakesItsCaller) {
    if (qtui::RowWorkers::Parts() < 2) GTEST_SKIP() << "one core: the caller runs every part itself";
    qtui::RowWorkers workers;
    const testsupport::TimeBound bound("RowWorkers::Run, its last part ended on a worker");
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        std::mutex mutex;
        std::condition_variable changed;
        bool workerStarted = false, callerDone = false;
        workers.Run(2, [&](int) {
            std::unique_lock lock(mutex);
            if (std::this_thread::get_id() == caller) {
                changed.wait(lock, [&] { return workerStarted; });  // so the worker takes the other part
                callerDone = true;
            } else {
                workerStarted = true;
                changed.notify_all();
                changed.wait(lock, [&] { return callerDone; });
            }
            changed.notify_all();
        });
        ASSERT_TRUE(workerStarted && callerDone) << "round " << round;
    }
}

}  // namespace
