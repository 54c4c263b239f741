#pragma once
// The pictures a handler paints on a surface, gathered and then copied in the order the image's
// rows lie in memory. A release can paint tens of thousands of cells column by column; copied as
// asked, every tile row lands far from the last one. Where paints overlap, the later one still
// wins, so the image ends exactly as if each had been copied when it was asked for.
//
// After a fill the paints are kept, copied or not: the fill's colour and every paint since make
// the image whole. A large change is then shown by putting its rows together from them alone
// and writing each once, to the window and to the image, without reading the image back.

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

// Copies a row into an image past the cache: what reads it next (the display server, a later
// frame) reads it from memory anyway, and the cache keeps the rows the next copies need. The
// rows are in memory once StreamDone has returned.
void StreamRow(uchar* to, const uchar* from, std::size_t bytes);
void StreamDone();

class GatheredPaints {
public:
    // Gathers `picture` to be copied into `image` (of `size`) with its top-left at (x, y),
    // clipped to the image; false when it would change nothing (outside, empty, or not of the
    // surfaces' format).
    bool Add(QImage& image, QSize size, const platform::Picture& picture, int x, int y);
    // Gathers each in turn, as Add would; how many will change something.
    std::size_t AddAll(QImage& image, QSize size, std::span<const platform::PictureAtPx> paints);
    // Copies everything gathered into `image`, the image it was gathered for; what is kept
    // stays, the rest is forgotten.
    void ApplyTo(QImage& image) { ApplyRows(image, std::numeric_limits<int>::max()); }
    // Copies what lands on the image's rows down to `lastRow`, resuming below the rows done by
    // the last call; a paint gathered meanwhile first finishes them all. What is gathered is
    // forgotten once its last row is copied.
    void ApplyRows(QImage& image, int lastRow);
    // Row y of the image as it will be once everything gathered is copied, laid out as the
    // image's row; only the area's pixels of it are set, and only until the call returns.
    using RowShown = std::function<void(int y, const uchar* row)>;
    // Hands on each row of `area` of `image` as it will be once everything gathered is copied,
    // without copying it: the image is only read, and left as it was, so a window can be sent
    // a large change before the image takes it. While the paints are kept, a large change (and
    // any after a fill) is put together from them instead and, unless `intoImage` is false,
    // written into the image as well. Called on several threads at once for rows apart; each
    // thread calls StreamDone after its last row, so `shown` may stream its rows.
    void ShowRows(QImage& image, const QRect& area, const RowShown& shown, bool intoImage = true) {
        ShowRowsTo(image, area, shown, intoImage, nullptr);
    }
    // Where rows are streamed to: `bytes` of row y, from column `left` on, go to `to + y * stride`.
    struct StreamedTo {
        uchar* to;
        qsizetype stride;
        int left;
        std::size_t bytes;
    };
    // ShowRows, streaming each row to `to`. A row made from the kept paints and not for the
    // image goes there straight from the fill and the pictures, not put together first.
    void ShowRows(QImage& image, const QRect& area, const StreamedTo& to, bool intoImage);
    // `image` is to be filled with `back`: nothing is written yet, and from now on the paints
    // are kept, so that rows can be made from them. The image's rows are written when they
    // are shown or read.
    void FillAndKeep(QImage& image, QRgb back);
    // Forgets everything, kept or not; the image must hold it all already.
    void Discard();
    // Nothing is waiting to be copied into the image.
    bool Empty() const { return !stale_ && applied_ == paints_.size(); }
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
        std::int32_t copies = 1;    // of each row, side by side: cells in a row showing the same
    };

    // What one worker keeps while it copies rows.
    struct Scratch {
        std::vector<Crossing> crossing, merged;
        std::vector<uchar> row;  // a row being put together to be shown
        std::vector<std::pair<int, int>> bare;  // of that row, what the fill shows
        bool inOrder = false;  // the paints crossing the row lie side by side, left to right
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

    // Which paints the rows are sorted for: those still to copy, or every one kept.
    enum class Sorted { None, Pending, All };

    Crossing Clip(std::int32_t order, int imageWidth, int imageHeight) const;
    // Takes a box of newly gathered paints into the boxes.
    void Widen(const Box& box);
    // Sorts the paints `which` names by their first row, ready to copy.
    void Sort(Sorted which);
    // When every kept paint lies in a cell of a grid as wide as the largest picture, no two
    // cells' paints overlap: each cell is then one paint of the pictures on it made into one,
    // copied once a row. False when the paints lie otherwise.
    bool MakeCells();
    // The picture of the pictures `stack` names (the newest in its lowest byte) on the fill.
    std::uint32_t CellPicture(std::uint32_t stack);
    // The rows still to be brought up to date: those of the pending paints, or the whole image
    // when it has not taken its fill yet.
    Box PendingBox(const QImage& image) const;
    // Everything pending is in the image; the kept paints stay.
    void Settle();
    // Whether rows changing over `box` are better made anew from the kept paints.
    static bool Large(const QImage& image, const Box& box);
    // Rows `from` to `to` of the image put together from the fill's colour and every kept
    // paint, each handed to `rows.End` (the image's rows are not read).
    template <class Rows>
    void RenderRows(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const;
    // The same from the cells, when they are made.
    template <class Rows>
    void RenderCells(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const;
    // Copies what lands on rows `from` to `to`, counted from the gathered box's top, into the
    // line `rows.Begin(y)` gives for each row y of the image, then calls `rows.End(y, line)`.
    // Copies of rows that do not overlap may run at once.
    template <class Rows>
    void CopyRows(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const;
    void ShowRowsTo(QImage& image, const QRect& area, const RowShown& shown, bool intoImage, const StreamedTo* streamedTo);
    // How many parts rows `from` to `to`, each of `passes` row copies, are worth sharing out in.
    int PartsFor(const QImage& image, int from, int to, int passes);
    // The last row of the paint that ends first; 0 when there are none.
    static int FirstEnd(const std::vector<Crossing>& paints);
    // Row y from the paints crossing it, each then moved on a row; those ending on y are
    // dropped, and `firstEnd` follows.
    template <class Rows>
    static void CopyCrossedRow(Rows& rows, std::vector<Crossing>& crossing, int y, int& firstEnd);

    std::vector<Held> pictures_;
    std::size_t last_ = 0;  // the one gathered last, most often the next one too
    std::vector<Paint, GrownUnset<Paint>> paints_;  // in the order they were asked for
    std::size_t applied_ = 0;  // paints_ before this are in the image (kept only)
    Box gathered_;  // of the paints still to copy
    Box untaken_;   // of the paints gathered since the area was last taken
    Box kept_;      // of every paint kept
    bool keeping_ = false;  // since a fill, which with the kept paints makes the whole image
    bool stale_ = false;    // the image has not taken the fill yet: its pixels mean nothing
    QRgb back_ = 0;         // the fill's colour
    // Reused between applications: the paints by first row, over `sortedBox_`.
    Sorted sorted_ = Sorted::None;
    Box sortedBox_;
    // Every kept paint lies in a cell: the rows are made from the cells, not the sorted paints.
    bool cellsReady_ = false;
    static constexpr std::uint16_t NoCellPicture = 0xFFFF;
    std::vector<std::uint16_t> cellShows_;   // of each cell, column by column, up to the paint madeUpTo_: its picture, or none
    std::vector<Held> cellPictures_;
    std::vector<std::uint32_t> cellStacks_;  // of each of cellPictures_, kept until the next fill
    std::vector<QImage> madePictures_;       // their pixels
    std::size_t madeUpTo_ = 0;
    int madePitch_ = 0, madeColumns_ = 0, madeRows_ = 0;
    bool offGrid_ = false;  // a paint kept lies off the grid: no cells until the next fill
    std::vector<std::int32_t> cellOfX_, cellOfY_;
    std::vector<std::int32_t, GrownUnset<std::int32_t>> byTop_;
    std::vector<std::int32_t> startOfRow_, freeOfRow_;
    int tallest_ = 0;  // of the pictures held
    // Rows of PendingBox already brought up to date, counted from its top.
    int doneRows_ = 0;
    // Less than this many bytes for each core is copied faster by one than shared out.
    static constexpr std::int64_t BytesPerPart = 256 * 1024;
    // A change of at least this many bytes is put together from the kept paints rather than
    // over the image's old rows.
    static constexpr std::int64_t BytesMadeAnew = 1024 * 1024;
    std::vector<Scratch> scratch_;
};

}  // namespace qtui
