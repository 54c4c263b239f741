#include "backends/qt/gathered_paints.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/qt/qt_picture.h"

namespace qtui {

namespace {

// A handler paints a few distinct pictures many times; past this many, the gathered paints
// are applied before more are held.
constexpr std::size_t MaxPictures = 64;

// Paints kept after a fill, at most: a few for every tile-sized spot of the image. A game that
// paints more (flags set and taken back all day) goes back to copying over the image.
std::size_t MostKept(QSize size) { return std::max<std::size_t>(4096, std::size_t(size.width()) * size.height() / 256 * 3); }

constexpr int Line = 64;  // bytes of a cache line

// The streamed stores start on a cache line of their own: a line that some stores write
// through the cache and others past it is first pushed out of the cache, and that is slow.
// These are the bytes before it, written through the cache, at most `bytes`.
std::size_t UpToLine(const uchar* to, std::size_t bytes) {
    return std::min(bytes, static_cast<std::size_t>((Line - reinterpret_cast<std::uintptr_t>(to) % Line) % Line));
}

#if defined(__SSE2__)
// One line at `to`, which starts a line, from `from`, past the cache.
void StreamLine(uchar* to, const uchar* from) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
}
#endif

}  // namespace

void StreamRow(uchar* to, const uchar* from, std::size_t bytes) {
#if defined(__SSE2__)
    const std::size_t head = UpToLine(to, bytes);
    std::memcpy(to, from, head);
    to += head, from += head, bytes -= head;
    for (; bytes >= Line; bytes -= Line, to += Line, from += Line) StreamLine(to, from);
#endif
    std::memcpy(to, from, bytes);
}

namespace {

// Streams `bytes` to `to`: the `period` bytes at `from` over and over, from `phase` bytes into
// them. Laid out once from where the stores start, the repeats go out in whole lines, as a
// fill's would, with no row put together first.
void StreamRepeated(uchar* to, const uchar* from, int period, int phase, std::size_t bytes) {
    constexpr int MostLaid = 4096;
    // The lines stored repeat after the least common multiple of the period and a line.
    const int span = std::lcm(period, Line);
    if (span > MostLaid || bytes < 2 * Line) {
        for (std::size_t done = 0; done < bytes; phase = 0) {
            const std::size_t part = std::min(bytes - done, static_cast<std::size_t>(period - phase));
            StreamRow(to + done, from + phase, part);
            done += part;
        }
        return;
    }
    uchar laid[MostLaid + Line];  // a line more, so a line's stores can start anywhere in a span
    for (int k = 0, at = phase; k < span + Line; k += period - at, at = 0)
        std::memcpy(laid + k, from + at, static_cast<std::size_t>(std::min(period - at, span + Line - k)));
    // As StreamRow: through the cache up to the first line, then a whole line at a time past it.
    const std::size_t head = UpToLine(to, bytes);
    std::memcpy(to, laid, head);
    to += head, bytes -= head;
    int at = static_cast<int>(head);
#if defined(__SSE2__)
    for (; bytes >= Line; bytes -= Line, to += Line) {
        StreamLine(to, laid + at);
        if ((at += Line) >= span) at -= span;
    }
#endif
    for (; bytes > 0; bytes -= std::min<std::size_t>(bytes, Line), to += Line) {
        std::memcpy(to, laid + at, std::min<std::size_t>(bytes, Line));
        if ((at += Line) >= span) at -= span;
    }
}

}  // namespace

void StreamDone() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

bool GatheredPaints::Add(QImage& image, QSize size, const platform::Picture& picture, int x, int y) {
    const platform::PictureAtPx one{&picture, x, y};
    return AddAll(image, size, {&one, 1}) > 0;
}

std::size_t GatheredPaints::AddAll(QImage& image, QSize size, std::span<const platform::PictureAtPx> paints) {
    // Rows already copied would miss these paints, so a copy under way is finished first.
    if (doneRows_ > 0) ApplyTo(image);
    if (keeping_ && paints_.size() + paints.size() > MostKept(size)) {
        ApplyTo(image);
        Discard();
    }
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
                    if (keeping_) Discard();  // the kept paints hold pictures too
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
    if (added > 0) sorted_ = Sorted::None;
    return added;
}

void GatheredPaints::Widen(const Box& box) {
    if (box.Empty()) return;
    gathered_.Widen(box);
    untaken_.Widen(box);
    if (keeping_) kept_.Widen(box);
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
    else if (bytes == 68)  // a 17-pixel one's
        std::memcpy(to, from, 68);
    else
        std::memcpy(to, from, static_cast<std::size_t>(bytes));
}

// Cells side by side that show the same picture: its row is read once and laid down in each.
void RepeatRow(uchar* to, const uchar* from, std::int32_t bytes, std::int32_t copies) {
#if defined(__SSE2__)
    if (bytes == 68) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        std::uint32_t e;
        std::memcpy(&e, from + 64, 4);
        for (std::int32_t n = 0; n < copies; ++n, to += 68) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), d);
            std::memcpy(to + 64, &e, 4);
        }
        return;
    }
#endif
    for (std::int32_t n = 0; n < copies; ++n, to += bytes) CopyRow(to, from, bytes);
}

}  // namespace

void GatheredPaints::Sort(Sorted which) {
    if (sorted_ == which) return;
    sorted_ = which;
    cellsReady_ = which == Sorted::All && MakeCells();
    if (cellsReady_) return;  // the cells are read where they lie
    const std::size_t first = which == Sorted::All ? 0 : applied_;
    sortedBox_ = which == Sorted::All ? kept_ : gathered_;
    const int top = sortedBox_.top;
    const int rows = sortedBox_.Empty() ? 0 : sortedBox_.bottom - top + 1;
    // Paints sorted by their first row, each row's paints in the order they were asked for.
    startOfRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (std::size_t n = first; n < paints_.size(); ++n) ++startOfRow_[static_cast<std::size_t>(std::max(paints_[n].y, 0) - top) + 1];
    for (int r = 0; r < rows; ++r) startOfRow_[static_cast<std::size_t>(r) + 1] += startOfRow_[static_cast<std::size_t>(r)];
    byTop_.resize(paints_.size() - first);
    freeOfRow_.assign(startOfRow_.begin(), startOfRow_.end() - 1);
    for (std::size_t n = first; n < paints_.size(); ++n)
        byTop_[static_cast<std::size_t>(freeOfRow_[static_cast<std::size_t>(std::max(paints_[n].y, 0) - top)]++)] =
            static_cast<std::int32_t>(n);
    tallest_ = 0;
    for (const Held& held : pictures_) tallest_ = std::max(tallest_, held.height);
}

bool GatheredPaints::MakeCells() {
    int pitch = 0;
    for (const Held& held : pictures_) pitch = std::max({pitch, held.width, held.height});
    if (offGrid_ || pitch < 2 || kept_.Empty() || paints_.empty()) return false;
    const int columns = kept_.right / pitch + 1, rows = kept_.bottom / pitch + 1;
    // The cells are brought up to date with the paints since the last time, unless the grid changed.
    if (pitch != madePitch_ || columns != madeColumns_ || rows != madeRows_) {
        cellShows_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), NoCellPicture);
        madeUpTo_ = 0;
        madePitch_ = pitch, madeColumns_ = columns, madeRows_ = rows;
    }
    // Which cell each coordinate starts, or -1: a division per paint would cost more than the copies.
    const auto starts = [pitch](std::vector<std::int32_t>& cellOf, int last) {
        cellOf.assign(static_cast<std::size_t>(last) + 1, -1);
        for (int v = 0, cell = 0; v <= last; v += pitch, ++cell) cellOf[static_cast<std::size_t>(v)] = cell;
    };
    starts(cellOfX_, kept_.right);
    starts(cellOfY_, kept_.bottom);
    // A cell's pictures, up to four, the newest in the lowest byte, are those of the picture it
    // shows, and so is the size they cover: no record of its own per cell to bring in from memory.
    // A picture that covers all the others starts the cell anew.
    std::uint32_t lastStack = 0, lastPicture = 0;  // neighbours mostly show the same
    std::uint32_t lastShown = NoCellPicture + 1, lastPainted = 0;  // and are painted over with the same
    for (std::size_t n = madeUpTo_; n < paints_.size(); ++n) {
        const Paint& p = paints_[n];
        if (p.x < 0 || p.y < 0 || p.x > kept_.right || p.y > kept_.bottom) return offGrid_ = true, false;
        const std::int32_t column = cellOfX_[static_cast<std::size_t>(p.x)], row = cellOfY_[static_cast<std::size_t>(p.y)];
        if (column < 0 || row < 0) return offGrid_ = true, false;
        // Column by column, as a field is painted, so the cells are met in memory order.
        std::uint16_t& shows = cellShows_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row)];
        // The same picture over what the last cell showed: it shows what the last one does now.
        if (shows == lastShown && p.picture == lastPainted) {
            shows = static_cast<std::uint16_t>(lastPicture);
            continue;
        }
        lastShown = shows, lastPainted = p.picture;
        const Held& held = pictures_[p.picture];
        std::uint32_t stack = p.picture + 1;
        if (shows != NoCellPicture) {
            const Held& was = cellPictures_[shows];
            if (held.width < was.width || held.height < was.height) {
                stack = cellStacks_[shows];
                if (stack >> 24 != 0) return offGrid_ = true, false;
                stack = stack << 8 | (p.picture + 1);
            }
        }
        if (stack != lastStack) lastPicture = CellPicture(stack), lastStack = stack;
        shows = static_cast<std::uint16_t>(lastPicture);
    }
    madeUpTo_ = paints_.size();
    return true;
}

std::uint32_t GatheredPaints::CellPicture(std::uint32_t stack) {
    for (std::size_t n = cellStacks_.size(); n-- > 0;)
        if (cellStacks_[n] == stack) return static_cast<std::uint32_t>(n);
    // Where none of the pictures lies, the cell shows the fill.
    int width = 0, height = 0;
    for (std::uint32_t rest = stack; rest != 0; rest >>= 8) {
        const Held& held = pictures_[(rest & 0xFFu) - 1];
        width = std::max(width, held.width), height = std::max(height, held.height);
    }
    // Rows a whole number of 16 bytes apart: no load of a row's copy then straddles two cache lines.
    QImage made((width + 3) / 4 * 4, height, SurfaceFormat);
    made.fill(back_);
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const std::uint32_t n = stack >> shift & 0xFFu) CopyImage(made, ImageOf(pictures_[n - 1].picture), 0, 0);
    madePictures_.push_back(made);
    cellPictures_.push_back({platform::Picture(), width, height, made.constBits(), made.bytesPerLine()});
    cellStacks_.push_back(stack);
    return static_cast<std::uint32_t>(cellPictures_.size() - 1);
}

GatheredPaints::Box GatheredPaints::PendingBox(const QImage& image) const {
    return stale_ ? Box{0, 0, image.width() - 1, image.height() - 1} : gathered_;
}

void GatheredPaints::Settle() {
    if (!keeping_) {
        Discard();
        return;
    }
    stale_ = false;
    applied_ = paints_.size();
    gathered_ = Box();
    doneRows_ = 0;
    if (sorted_ == Sorted::Pending) sorted_ = Sorted::None;
}

void GatheredPaints::FillAndKeep(QImage& image, QRgb back) {
    Discard();
    keeping_ = true;
    stale_ = !image.isNull();
    back_ = back;
}

template <class Rows>
void GatheredPaints::CopyCrossedRow(Rows& rows, std::vector<Crossing>& crossing, int y, int& firstEnd) {
    if (rows.Streamed(y, crossing)) {
        for (Crossing& c : crossing) c.from += c.stride;
    } else {
        uchar* const line = rows.Begin(y);
        for (Crossing& c : crossing) {
            if (c.copies == 1)
                CopyRow(line + c.offset, c.from, c.bytes);
            else
                RepeatRow(line + c.offset, c.from, c.bytes, c.copies);
            c.from += c.stride;
        }
        rows.End(y, line);
    }
    if (y == firstEnd && !crossing.empty()) {
        std::erase_if(crossing, [y](const Crossing& c) { return c.bottom == y; });
        firstEnd = FirstEnd(crossing);
        rows.Crossed(crossing);
    }
}

template <class Rows>
void GatheredPaints::RenderCells(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const {
    const int pitch = madePitch_, width = image.width(), height = image.height();
    std::vector<Crossing>& crossing = scratch.crossing;
    for (int y = from; y <= to;) {
        // A row of cells at a time: what each shows, clipped to the image, is looked up once.
        const int row = y / pitch, top = row * pitch, last = std::min(to, top + pitch - 1);
        std::size_t count = 0;
        // Written in place, a row of cells' worth at once: pushed one at a time, the checks cost more.
        // The place only grows, as constructing a row's worth afresh for each row costs a pass.
        std::vector<Crossing>& written = scratch.merged;
        if (row < madeRows_) {
            if (written.size() < static_cast<std::size_t>(madeColumns_)) written.resize(static_cast<std::size_t>(madeColumns_));
            Crossing* const out = written.data();
            const std::uint16_t* const shows = cellShows_.data() + row;
            for (int column = 0, left = 0; column < madeColumns_ && left < width; ++column, left += pitch) {
                const std::uint16_t picture = shows[static_cast<std::size_t>(column) * static_cast<std::size_t>(madeRows_)];
                if (picture == NoCellPicture) continue;
                const Held& held = cellPictures_[picture];
                const int right = std::min(left + held.width, width) - 1, bottom = std::min(top + held.height, height) - 1;
                if (right < left || bottom < y) continue;
                const uchar* const bits = held.bits + (y - top) * held.stride;
                const int bytes = (right - left + 1) * 4;
                // Right after the last one, the same picture as far down: one more copy of it.
                if (Crossing* const before = count > 0 ? out + count - 1 : nullptr;
                    before != nullptr && before->from == bits && before->bytes == bytes && before->bottom == bottom &&
                    before->offset + before->bytes * before->copies == left * 4) {
                    ++before->copies;
                    continue;
                }
                out[count++] = {bits, held.stride, left * 4, bytes, bottom, column};
            }
        }
        crossing.assign(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(count));
        rows.Crossed(crossing);
        int firstEnd = FirstEnd(crossing);
        for (; y <= last; ++y) CopyCrossedRow(rows, crossing, y, firstEnd);
    }
}

namespace {

// Rows put together from the fill's colour up, in the image's own row (through the cache,
// which may still hold it when the next frame reads it) or, when the image is not to take
// them, in a row of their own; when asked, each is then handed on to be shown. A row only
// streamed, of a few stretches, is streamed straight from them.
struct MadeRows {
    uchar* bits;
    qsizetype stride;
    uchar* row;  // the row of their own
    int width;
    QRgb back;
    const GatheredPaints::RowShown* shown;
    // The stretches of the row no paint crossing it covers, in bytes; all of it when unknown.
    std::vector<std::pair<int, int>>* bare;
    bool* inOrder;  // the crossing paints lie side by side, so `bare` is known
    const GatheredPaints::StreamedTo* streamedTo;  // where `shown` streams the rows, if it only does that

    // Where the paints crossing the rows lie side by side, in order, only what lies between
    // them needs the fill; where they may overlap, all of the row does.
    template <class Crossings>
    void Crossed(const Crossings& crossing) const {
        bare->clear();
        *inOrder = false;
        int at = 0;
        for (const auto& c : crossing) {
            if (c.offset < at) {
                bare->assign(1, {0, width * 4});
                return;
            }
            if (c.offset > at) bare->push_back({at, c.offset - at});
            at = c.offset + c.bytes * c.copies;
        }
        if (at < width * 4) bare->push_back({at, width * 4 - at});
        *inOrder = true;
    }
    // Streams row y straight from the fill and the pictures crossing it, when a few stretches
    // make it; false otherwise. With many, the lines their ends share would cost more than
    // putting the row together first.
    template <class Crossings>
    bool Streamed(int y, const Crossings& crossing) const {
        constexpr std::size_t MostStretches = 16;
        if (streamedTo == nullptr || bits != nullptr || !*inOrder || crossing.size() + bare->size() > MostStretches) return false;
        const int left = streamedTo->left * 4, right = left + static_cast<int>(streamedTo->bytes);
        uchar* const to = streamedTo->to + y * streamedTo->stride;
        // What lies in the columns shown of the stretch of `bytes` at `offset` of the row.
        const auto stream = [&](int offset, int bytes, const uchar* from, int period) {
            const int first = std::max(offset, left), last = std::min(offset + bytes, right);
            if (first < last) StreamRepeated(to + (first - left), from, period, (first - offset) % period, static_cast<std::size_t>(last - first));
        };
        auto gap = bare->begin();
        const auto fillUpTo = [&](int end) {
            for (; gap != bare->end() && gap->first < end; ++gap) stream(gap->first, gap->second, reinterpret_cast<const uchar*>(&back), 4);
        };
        for (const auto& c : crossing) {
            fillUpTo(c.offset);
            stream(c.offset, c.bytes * c.copies, c.from, c.bytes);
        }
        fillUpTo(width * 4);
        return true;
    }
    uchar* Begin(int y) const {
        uchar* const line = bits != nullptr ? bits + y * stride : row;
        for (const auto& [offset, bytes] : *bare) Fill(line + offset, bytes / 4);
        return line;
    }
    void Fill(uchar* to, int words) const {
        // Sixteen bytes a store: a word at a time, a row's fill would cost more than its copies.
        int x = 0;
#if defined(__SSE2__)
        const __m128i colour = _mm_set1_epi32(static_cast<int>(back));
        for (; x + 4 <= words; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), colour);
#endif
        std::fill_n(reinterpret_cast<QRgb*>(to) + x, words - x, back);
    }
    void End(int y, const uchar* line) const {
        if (shown != nullptr) (*shown)(y, line);
    }
};

}  // namespace

template <class Rows>
void GatheredPaints::RenderRows(const QImage& image, int from, int to, Scratch& scratch, Rows&& rows) const {
    if (cellsReady_) {
        RenderCells(image, from, to, scratch, rows);
        return;
    }
    const Box& box = sortedBox_;
    const int top = box.Empty() ? to + 1 : box.top, bottom = box.Empty() ? to : box.bottom;
    int y = from;
    const std::vector<Crossing> none;
    rows.Crossed(none);
    for (; y <= std::min(to, top - 1); ++y) rows.End(y, rows.Begin(y));
    if (const int last = std::min(to, bottom); y <= last) {
        CopyRows(image, y - top, last - top, scratch, rows);
        y = last + 1;
    }
    rows.Crossed(none);
    for (; y <= to; ++y) rows.End(y, rows.Begin(y));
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
            if (c.bottom < sortedBox_.top + from) continue;
            c.from += (from - r) * c.stride;
            crossing.push_back(c);
        }
    std::sort(crossing.begin(), crossing.end(), [](const Crossing& a, const Crossing& b) { return a.order < b.order; });
    int firstEnd = FirstEnd(crossing);  // the first row on which one of the crossing paints ends
    rows.Crossed(crossing);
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
            rows.Crossed(crossing);
        }
        CopyCrossedRow(rows, crossing, sortedBox_.top + r, firstEnd);
    }
}

void GatheredPaints::ApplyRows(QImage& image, int lastRow) {
    if (Empty()) {
        if (!keeping_) Discard();  // pictures held for paints that fell outside
        return;
    }
    const Box box = PendingBox(image);
    const int from = box.top + doneRows_, to = std::min(box.bottom, lastRow);
    if (to < from) return;
    uchar* const bits = image.bits();  // an image shared elsewhere is copied here, once
    const qsizetype stride = image.bytesPerLine();
    const int parts = PartsFor(image, from, to, 1);
    if (stale_ || (keeping_ && Large(image, box))) {
        // The fill was never written, or most rows change: they are made whole from the kept paints.
        Sort(Sorted::All);
        RowWorkers::Shared().Run(parts, [&](int part) {
            Scratch& scratch = scratch_[static_cast<std::size_t>(part)];
            scratch.row.resize(static_cast<std::size_t>(image.width()) * 4);
            const MadeRows rows{bits, stride, scratch.row.data(), image.width(), back_, nullptr, &scratch.bare, &scratch.inOrder, nullptr};
            RenderRows(image, from + (to - from + 1) * part / parts, from + (to - from + 1) * (part + 1) / parts - 1, scratch, rows);
            StreamDone();
        });
    } else {
        struct InPlace {
            uchar* bits;
            qsizetype stride;
            uchar* Begin(int y) const { return bits + y * stride; }
            void End(int, uchar*) const {}
            void Crossed(const std::vector<Crossing>&) const {}
            bool Streamed(int, const std::vector<Crossing>&) const { return false; }
        };
        Sort(Sorted::Pending);
        RowWorkers::Shared().Run(parts, [&](int part) {
            const int first = from + (to - from + 1) * part / parts;
            const int last = from + (to - from + 1) * (part + 1) / parts - 1;
            CopyRows(image, first - sortedBox_.top, last - sortedBox_.top, scratch_[static_cast<std::size_t>(part)], InPlace{bits, stride});
        });
    }
    doneRows_ = to - box.top + 1;
    if (box.top + doneRows_ > box.bottom) Settle();
}

bool GatheredPaints::Large(const QImage& image, const Box& box) {
    return !box.Empty() && 2 * (box.right - box.left + 1) >= image.width() &&
           std::int64_t{box.bottom - box.top + 1} * image.bytesPerLine() >= BytesMadeAnew;
}

void GatheredPaints::ShowRows(QImage& image, const QRect& area, const StreamedTo& to, bool intoImage) {
    const auto streamed = [&to](int y, const uchar* row) { StreamRow(to.to + y * to.stride, row + qsizetype{to.left} * 4, to.bytes); };
    ShowRowsTo(image, area, streamed, intoImage, &to);
}

void GatheredPaints::ShowRowsTo(QImage& image, const QRect& area, const RowShown& shown, bool intoImage, const StreamedTo* streamedTo) {
    const QRect shownArea = area.intersected(image.rect());
    if (shownArea.isEmpty()) return;
    const int from = shownArea.top(), to = shownArea.bottom();
    const qsizetype rowBytes = qsizetype{image.width()} * 4;
    const Box box = PendingBox(image);
    const bool pending = !Empty();
    // A large change over most of the width, or any after a fill, is made from the kept paints.
    if (stale_ || (keeping_ && pending && Large(image, box))) {
        const int parts = PartsFor(image, from, to, intoImage ? 2 : 1);
        if (parts > 1 && sorted_ != Sorted::All) RowWorkers::Shared().Expect();
        Sort(Sorted::All);
        uchar* const bits = intoImage ? image.bits() : nullptr;
        const qsizetype stride = image.bytesPerLine();
        RowWorkers::Shared().Run(parts, [&](int part) {
            Scratch& scratch = scratch_[static_cast<std::size_t>(part)];
            scratch.row.resize(static_cast<std::size_t>(rowBytes));
            const MadeRows rows{bits, stride, scratch.row.data(), image.width(), back_, &shown, &scratch.bare, &scratch.inOrder, streamedTo};
            RenderRows(image, from + (to - from + 1) * part / parts, from + (to - from + 1) * (part + 1) / parts - 1, scratch, rows);
            StreamDone();
        });
        // The rows made are the image's now; those next in turn to be brought up to date are done.
        if (const int next = box.top + doneRows_; intoImage && from <= next && to >= next) {
            doneRows_ = to - box.top + 1;
            if (box.top + doneRows_ > box.bottom) Settle();
        }
        return;
    }
    if (pending) Sort(Sorted::Pending);
    // The rows that take paints not yet copied; every other row is shown as the image has it.
    const int copyFrom = pending ? gathered_.top + doneRows_ : to + 1;
    const int copyTo = pending ? gathered_.bottom : to;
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
        void Crossed(const std::vector<Crossing>&) const {}
        bool Streamed(int, const std::vector<Crossing>&) const { return false; }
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
            CopyRows(image, a - sortedBox_.top, b - sortedBox_.top, scratch, rows);
        }
        for (int y = std::max(first, b + 1); y <= last; ++y) shown(y, image.constScanLine(y));
        StreamDone();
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
    cellShows_.clear();
    cellPictures_.clear();
    cellStacks_.clear();
    madePictures_.clear();
    madeUpTo_ = 0;
    madePitch_ = 0;
    offGrid_ = false;
    applied_ = 0;
    gathered_ = kept_ = Box();
    pictures_.clear();
    doneRows_ = 0;
    sorted_ = Sorted::None;
    keeping_ = stale_ = false;
}

}  // namespace qtui
