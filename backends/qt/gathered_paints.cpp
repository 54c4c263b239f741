#include "backends/qt/gathered_paints.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "backends/qt/qt_picture.h"

namespace qtui {

namespace {

// A handler paints a few distinct pictures many times; past this many, the gathered paints
// are applied before more are held.
constexpr std::size_t MaxPictures = 64;

}  // namespace

bool GatheredPaints::Add(QImage& image, QSize size, const platform::Picture& picture, int x, int y) {
    const platform::PictureAtPx one{&picture, x, y};
    return AddAll(image, size, {&one, 1}) > 0;
}

std::size_t GatheredPaints::AddAll(QImage& image, QSize size, std::span<const platform::PictureAtPx> paints) {
    // Rows already copied would miss these paints, so a copy under way is finished first.
    if (nextRow_ >= 0) ApplyTo(image);
    // A field's worth of cells goes through here, so the loop keeps what it needs in locals:
    // the picture being painted, where the records go, and the box of this call's paints.
    std::size_t count = paints_.size();
    // Grown by at least half again: one paint at a time must not reallocate each time.
    if (const std::size_t need = count + paints.size(); need > paints_.capacity())
        paints_.reserve(std::max(need, paints_.capacity() + paints_.capacity() / 2));
    paints_.resize(count + paints.size());
    // The picture of the paints being gathered; a picture that paints nothing has no size.
    const platform::PictureData* data = nullptr;
    int width = 0, height = 0;
    std::uint32_t index = 0;
    // This call's box, kept in locals while the loop runs, and where the next record goes.
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;
    Paint* out = paints_.data() + count;
    std::size_t added = 0;
    // Records are put together in a few lines the cache holds and go on in blocks: stored one
    // at a time into memory far from the cache, each waits on its line.
    constexpr std::size_t staged = 512;
    Paint stage[staged];
    std::size_t inStage = 0;
    const auto flush = [&] {
        std::memcpy(static_cast<void*>(out), stage, inStage * sizeof(Paint));
        out += inStage;
        inStage = 0;
    };
    for (const platform::PictureAtPx& p : paints) {
        if (p.picture->Data() != data) {
            data = p.picture->Data();
            // A picture is looked at once, and found again by the address of its data, which
            // cannot be reused while it is held.
            if (last_ >= pictures_.size() || pictures_[last_].picture.Data() != data) {
                last_ = 0;
                while (last_ < pictures_.size() && pictures_[last_].picture.Data() != data) ++last_;
            }
            if (last_ == pictures_.size()) {
                const QImage& source = ImageOf(*p.picture);
                if (source.isNull() || source.format() != SurfaceFormat) {
                    width = height = 0;
                    continue;
                }
                if (pictures_.size() == MaxPictures) {
                    // The paints so far are copied, to free the pictures they hold.
                    flush();
                    const std::size_t unused = paints_.size() - static_cast<std::size_t>(out - paints_.data());
                    paints_.resize(static_cast<std::size_t>(out - paints_.data()));
                    if (right >= 0) Widen(Box{left, top, right, bottom});
                    ApplyTo(image);
                    left = top = std::numeric_limits<int>::max(), right = bottom = -1;
                    paints_.resize(unused);
                    out = paints_.data();
                    last_ = 0;
                }
                pictures_.push_back({*p.picture, source.width(), source.height(), source.constBits(), source.bytesPerLine()});
            }
            width = pictures_[last_].width, height = pictures_[last_].height;
            index = static_cast<std::uint32_t>(last_);
        }
        const int l = std::max(p.x, 0), t = std::max(p.y, 0);
        const int r = std::min(p.x + width, size.width()) - 1;
        const int b = std::min(p.y + height, size.height()) - 1;
        if (l > r || t > b) continue;
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        stage[inStage++] = {p.x, p.y, index};
        if (inStage == staged) flush();
        ++added;
    }
    flush();
    paints_.resize(static_cast<std::size_t>(out - paints_.data()));
    if (right >= 0) Widen(Box{left, top, right, bottom});
    return added;
}

void GatheredPaints::Widen(const Box& box) {
    if (box.Empty()) return;
    gathered_.Widen(box);
    untaken_.Widen(box);
}

QRect GatheredPaints::TakeArea() {
    const Box taken = std::exchange(untaken_, Box());
    return taken.Empty() ? QRect() : QRect(QPoint(taken.left, taken.top), QPoint(taken.right, taken.bottom));
}

GatheredPaints::Crossing GatheredPaints::Clip(std::int32_t order, int imageWidth, int imageHeight) const {
    const Paint& p = paints_[static_cast<std::size_t>(order)];
    const Held& held = pictures_[p.picture];
    const int left = std::max(p.x, 0), top = std::max(p.y, 0);
    const int right = std::min(p.x + held.width, imageWidth) - 1;
    const int bottom = std::min(p.y + held.height, imageHeight) - 1;
    return {held.bits + (top - p.y) * held.stride + (left - p.x) * 4, held.stride, left * 4, (right - left + 1) * 4, bottom, order};
}

namespace {

// Most rows are a 16-pixel tile's; copied as a fixed size, their copy is inlined, not called.
void CopyRow(uchar* to, const uchar* from, std::int32_t bytes) {
    if (bytes == 64)
        std::memcpy(to, from, 64);
    else
        std::memcpy(to, from, static_cast<std::size_t>(bytes));
}

}  // namespace

void GatheredPaints::Start() {
    const int rows = gathered_.bottom - gathered_.top + 1;
    // Paints sorted by their first row, each row's paints in the order they were asked for.
    startOfRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (const Paint& p : paints_) ++startOfRow_[static_cast<std::size_t>(std::max(p.y, 0) - gathered_.top) + 1];
    for (int r = 0; r < rows; ++r) startOfRow_[static_cast<std::size_t>(r) + 1] += startOfRow_[static_cast<std::size_t>(r)];
    byTop_.resize(paints_.size());
    freeOfRow_.assign(startOfRow_.begin(), startOfRow_.end() - 1);
    for (std::size_t n = 0; n < paints_.size(); ++n)
        byTop_[static_cast<std::size_t>(freeOfRow_[static_cast<std::size_t>(std::max(paints_[n].y, 0) - gathered_.top)]++)] =
            static_cast<std::int32_t>(n);
    tallest_ = 0;
    for (const Held& held : pictures_) tallest_ = std::max(tallest_, held.height);
    nextRow_ = 0;
}

template <class Rows>
void GatheredPaints::CopyRows(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const {
    const int width = image.width(), height = image.height();
    std::vector<Crossing>& crossing = scratch.crossing;
    std::vector<Crossing>& merged = scratch.merged;
    // The paints that began above `from` and reach down to it, already part of the way down.
    crossing.clear();
    for (int r = std::max(0, from - tallest_ + 1); r < from; ++r)
        for (auto n = startOfRow_[static_cast<std::size_t>(r)]; n < startOfRow_[static_cast<std::size_t>(r) + 1]; ++n) {
            Crossing c = Clip(byTop_[static_cast<std::size_t>(n)], width, height);
            if (c.bottom < gathered_.top + from) continue;
            c.from += (from - r) * c.stride;
            crossing.push_back(c);
        }
    std::sort(crossing.begin(), crossing.end(), [](const Crossing& a, const Crossing& b) { return a.order < b.order; });
    int firstEnd = FirstEnd(crossing);  // the first row on which one of the crossing paints ends
    for (int r = from; r <= to; ++r) {
        const auto arriving = byTop_.begin() + startOfRow_[static_cast<std::size_t>(r)];
        const auto arrived = byTop_.begin() + startOfRow_[static_cast<std::size_t>(r) + 1];
        if (arriving != arrived) {
            // Kept in the order asked for, so the later of two overlapping paints is copied last.
            merged.clear();
            auto next = arriving;
            for (const Crossing& c : crossing) {
                for (; next != arrived && *next < c.order; ++next) merged.push_back(Clip(*next, width, height));
                merged.push_back(c);
            }
            for (; next != arrived; ++next) merged.push_back(Clip(*next, width, height));
            crossing.swap(merged);
            firstEnd = FirstEnd(crossing);
        }
        const int y = gathered_.top + r;
        uchar* const line = rows.Begin(y);
        for (Crossing& c : crossing) {
            CopyRow(line + c.offset, c.from, c.bytes);
            c.from += c.stride;
        }
        rows.End(y, line);
        if (y == firstEnd && !crossing.empty()) {
            std::erase_if(crossing, [y](const Crossing& c) { return c.bottom == y; });
            firstEnd = FirstEnd(crossing);
        }
    }
}

void GatheredPaints::ApplyRows(QImage& image, int lastRow) {
    if (paints_.empty()) {
        Discard();  // pictures held for paints that fell outside
        return;
    }
    if (nextRow_ < 0) Start();
    const int from = gathered_.top + nextRow_, to = std::min(gathered_.bottom, lastRow);
    if (to < from) return;
    uchar* const bits = image.bits();  // an image shared elsewhere is copied here, once
    const qsizetype stride = image.bytesPerLine();
    struct InPlace {
        uchar* bits;
        qsizetype stride;
        uchar* Begin(int y) const { return bits + y * stride; }
        void End(int, uchar*) const {}
    };
    const int parts = PartsFor(image, from, to, 1);
    RowWorkers::Shared().Run(parts, [&](int part) {
        const int first = from + (to - from + 1) * part / parts;
        const int last = from + (to - from + 1) * (part + 1) / parts - 1;
        CopyRows(image, first - gathered_.top, last - gathered_.top, scratch_[static_cast<std::size_t>(part)], InPlace{bits, stride});
    });
    nextRow_ = to - gathered_.top + 1;
    if (gathered_.top + nextRow_ > gathered_.bottom) Discard();
}

void GatheredPaints::ShowRows(const QImage& image, const QRect& area, const RowShown& shown) {
    const bool pending = !paints_.empty();
    if (pending && nextRow_ < 0) Start();
    const QRect shownArea = area.intersected(image.rect());
    if (shownArea.isEmpty()) return;
    const int from = shownArea.top(), to = shownArea.bottom();
    // The rows that take paints not yet copied; every other row is shown as the image has it.
    const int copyFrom = pending ? gathered_.top + nextRow_ : to + 1;
    const int copyTo = pending ? gathered_.bottom : to;
    const qsizetype rowBytes = qsizetype{image.width()} * 4;
    // Each row is put together where the worker's cache holds it: the area's part of the
    // image's row, then the paints on it, which may run past the area into the rest of the row.
    struct Assembled {
        const QImage& image;
        uchar* row;
        qsizetype offset, bytes;
        const RowShown& shown;
        uchar* Begin(int y) const {
            std::memcpy(row + offset, image.constScanLine(y) + offset, static_cast<std::size_t>(bytes));
            return row;
        }
        void End(int y, uchar* line) const { shown(y, line); }
    };
    const int parts = PartsFor(image, from, to, 2);
    RowWorkers::Shared().Run(parts, [&](int part) {
        const int first = from + (to - from + 1) * part / parts;
        const int last = from + (to - from + 1) * (part + 1) / parts - 1;
        const int a = std::max(first, copyFrom), b = std::min(last, copyTo);
        for (int y = first; y <= std::min(last, a - 1); ++y) shown(y, image.constScanLine(y));
        if (a <= b) {
            Scratch& scratch = scratch_[static_cast<std::size_t>(part)];
            scratch.row.resize(static_cast<std::size_t>(rowBytes));
            const Assembled rows{image, scratch.row.data(), qsizetype{shownArea.left()} * 4, qsizetype{shownArea.width()} * 4, shown};
            CopyRows(image, a - gathered_.top, b - gathered_.top, scratch, rows);
        }
        for (int y = std::max(first, b + 1); y <= last; ++y) shown(y, image.constScanLine(y));
    });
}

int GatheredPaints::PartsFor(const QImage& image, int from, int to, int passes) {
    // A large copy is shared out among the cores, each taking whole rows of its own.
    const std::int64_t bytes = std::int64_t{to - from + 1} * image.bytesPerLine() * passes;
    const int parts = static_cast<int>(std::clamp<std::int64_t>(bytes / BytesPerPart, 1, RowWorkers::Parts()));
    scratch_.resize(static_cast<std::size_t>(parts));
    return parts;
}

int GatheredPaints::FirstEnd(const std::vector<Crossing>& paints) {
    int end = paints.empty() ? 0 : paints.front().bottom;
    for (const Crossing& c : paints) end = std::min(end, c.bottom);
    return end;
}

void GatheredPaints::Discard() {
    paints_.clear();
    gathered_ = Box();
    pictures_.clear();
    nextRow_ = -1;
}

}  // namespace qtui
