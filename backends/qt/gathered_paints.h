#pragma once
// The pictures a handler paints on a surface, gathered and then copied in the order the image's
// rows lie in memory. A release can paint tens of thousands of cells column by column; copied as
// asked, every tile row lands far from the last one. Where paints overlap, the later one still
// wins, so the image ends exactly as if each had been copied when it was asked for.

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "backends/qt/row_workers.h"
#include "platform/picture.h"
#include "platform/surface_base.h"

namespace qtui {

// Leaves what a vector grows by as it finds it, for elements written at once anyway: a field's
// worth is hundreds of kilobytes, mostly far from the cache, and zeroing it first costs a pass.
template <class T>
struct GrownUnset : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = GrownUnset<U>;
    };
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

class GatheredPaints {
public:
    // Gathers `picture` to be copied into `image` (of `size`) with its top-left at (x, y),
    // clipped to the image; false when it would change nothing (outside, empty, or not of the
    // surfaces' format).
    bool Add(QImage& image, QSize size, const platform::Picture& picture, int x, int y);
    // Gathers each in turn, as Add would; how many will change something.
    std::size_t AddAll(QImage& image, QSize size, std::span<const platform::PictureAtPx> paints);
    // Copies everything gathered into `image`, the image it was gathered for, and forgets it.
    void ApplyTo(QImage& image) { ApplyRows(image, gathered_.bottom); }
    // Copies what lands on the image's rows down to `lastRow`, resuming below the rows done by
    // the last call; a paint gathered meanwhile first finishes them all. What is gathered is
    // forgotten once its last row is copied.
    void ApplyRows(QImage& image, int lastRow);
    // Row y of the image as it will be once everything gathered is copied, laid out as the
    // image's row; only the area's pixels of it are set, and only until the call returns.
    using RowShown = std::function<void(int y, const uchar* row)>;
    // Hands on each row of `area` of `image` as it will be once everything gathered is copied,
    // without copying it: the image is only read, and left as it was, so a window can be sent
    // a large change before the image takes it. Called on several threads at once for rows apart.
    void ShowRows(const QImage& image, const QRect& area, const RowShown& shown);
    void Discard();
    bool Empty() const { return paints_.empty(); }
    // The rectangle covered by every paint gathered since the last call, copied or not.
    QRect TakeArea();

private:
    // One per paint, kept small: a field that opens at once gathers tens of thousands of them.
    struct Paint {
        std::int32_t x, y;        // the picture's top-left in the image, before clipping
        std::uint32_t picture;    // in pictures_
    };

    struct Held {
        platform::Picture picture;  // kept alive until it is copied, so its data stays put
        int width, height;
        const uchar* bits;
        qsizetype stride;
    };

    // A paint that crosses the row being copied, clipped to the image.
    struct Crossing {
        const uchar* from;          // the picture's next row to copy
        qsizetype stride;
        std::int32_t offset;        // of its first byte in the image's row
        std::int32_t bytes;         // of each row
        std::int32_t bottom;        // its last row in the image
        std::int32_t order;         // among the gathered paints
    };

    // What one worker keeps while it copies rows.
    struct Scratch {
        std::vector<Crossing> crossing, merged;
        std::vector<uchar> row;  // a row being put together to be shown
    };

    // The pixels some paints cover, inclusive; empty while right < 0.
    struct Box {
        int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;

        bool Empty() const { return right < 0; }
        void Widen(int l, int t, int r, int b) {
            left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        }
        void Widen(const Box& box) { Widen(box.left, box.top, box.right, box.bottom); }
    };

    Crossing Clip(std::int32_t order, int imageWidth, int imageHeight) const;
    // Takes a box of newly gathered paints into both boxes.
    void Widen(const Box& box);
    // Sorts the gathered paints by their first row, ready to copy.
    void Start();
    // Copies what lands on rows `from` to `to`, counted from the gathered box's top, into the
    // line `rows.Begin(y)` gives for each row y of the image, then calls `rows.End(y, line)`.
    // Copies of rows that do not overlap may run at once.
    template <class Rows>
    void CopyRows(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const;
    // How many parts rows `from` to `to`, each of `passes` row copies, are worth sharing out in.
    int PartsFor(const QImage& image, int from, int to, int passes);
    // The last row of the paint that ends first; 0 when there are none.
    static int FirstEnd(const std::vector<Crossing>& paints);

    std::vector<Held> pictures_;
    std::size_t last_ = 0;  // the one gathered last, most often the next one too
    std::vector<Paint, GrownUnset<Paint>> paints_;  // in the order they were asked for
    Box gathered_;  // of the paints still to copy
    Box untaken_;   // of the paints gathered since the area was last taken
    // Reused between applications: the paints by first row.
    std::vector<std::int32_t, GrownUnset<std::int32_t>> byTop_;
    std::vector<std::int32_t> startOfRow_, freeOfRow_;
    int tallest_ = 0;  // of the pictures held
    // Where a copy that stopped part of the way resumes, counted from the gathered box's top; -1 before it starts.
    int nextRow_ = -1;
    // Less than this many bytes for each core is copied faster by one than shared out.
    static constexpr std::int64_t BytesPerPart = 256 * 1024;
    std::vector<Scratch> scratch_;
};

}  // namespace qtui
