#include "backends/qt/gathered_paints.h"

#include <algorithm>
#include <cstring>

#include "backends/qt/qt_picture.h"

namespace qtui {

namespace {

// A handler paints a few distinct pictures many times; past this many, the gathered paints
// are applied before more are held.
constexpr std::size_t MaxPictures = 64;

}  // namespace

bool GatheredPaints::Add(QImage& image, QSize size, const platform::Picture& picture, int x, int y) {
    // This runs once per cell of a field that opens at once: a picture is looked at once, and
    // found again by the address of its data, which cannot be reused while it is held.
    if (last_ >= pictures_.size() || pictures_[last_].picture.Data() != picture.Data()) {
        last_ = 0;
        while (last_ < pictures_.size() && pictures_[last_].picture.Data() != picture.Data()) ++last_;
        if (last_ == pictures_.size()) {
            const QImage& source = ImageOf(picture);
            if (source.isNull() || source.format() != SurfaceFormat) return false;
            if (pictures_.size() == MaxPictures) ApplyTo(image);
            last_ = pictures_.size();
            pictures_.push_back({picture, source.width(), source.height(), source.constBits(), source.bytesPerLine()});
        }
    }
    const Held& held = pictures_[last_];
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + held.width, size.width()) - 1;
    const int bottom = std::min(y + held.height, size.height()) - 1;
    if (left > right || top > bottom) return false;
    if (paints_.empty()) {
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    } else {
        left_ = std::min(left_, left), top_ = std::min(top_, top);
        right_ = std::max(right_, right), bottom_ = std::max(bottom_, bottom);
    }
    paints_.push_back({x, y, static_cast<std::uint32_t>(last_)});
    return true;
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

void GatheredPaints::ApplyTo(QImage& image) {
    if (paints_.empty()) {
        Discard();  // pictures held for paints that fell outside
        return;
    }
    const int firstRow = top_;
    const int rows = bottom_ - top_ + 1;
    // Paints sorted by their first row, each row's paints in the order they were asked for.
    startOfRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (const Paint& p : paints_) ++startOfRow_[static_cast<std::size_t>(std::max(p.y, 0) - firstRow) + 1];
    for (int r = 0; r < rows; ++r) startOfRow_[static_cast<std::size_t>(r) + 1] += startOfRow_[static_cast<std::size_t>(r)];
    byTop_.resize(paints_.size());
    freeOfRow_.assign(startOfRow_.begin(), startOfRow_.end() - 1);
    for (std::size_t n = 0; n < paints_.size(); ++n)
        byTop_[static_cast<std::size_t>(freeOfRow_[static_cast<std::size_t>(std::max(paints_[n].y, 0) - firstRow)]++)] =
            static_cast<std::int32_t>(n);

    const int width = image.width(), height = image.height();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    crossing_.clear();
    int firstEnd = 0;  // the first row on which one of the crossing paints ends
    for (int r = 0; r < rows; ++r) {
        const auto arriving = byTop_.begin() + startOfRow_[static_cast<std::size_t>(r)];
        const auto arrived = byTop_.begin() + startOfRow_[static_cast<std::size_t>(r) + 1];
        if (arriving != arrived) {
            // Kept in the order asked for, so the later of two overlapping paints is copied last.
            merged_.clear();
            auto next = arriving;
            for (const Crossing& c : crossing_) {
                for (; next != arrived && *next < c.order; ++next) merged_.push_back(Clip(*next, width, height));
                merged_.push_back(c);
            }
            for (; next != arrived; ++next) merged_.push_back(Clip(*next, width, height));
            crossing_.swap(merged_);
            firstEnd = FirstEnd(crossing_);
        }
        const int y = firstRow + r;
        uchar* const line = bits + y * stride;
        for (Crossing& c : crossing_) {
            CopyRow(line + c.offset, c.from, c.bytes);
            c.from += c.stride;
        }
        if (y == firstEnd && !crossing_.empty()) {
            std::erase_if(crossing_, [y](const Crossing& c) { return c.bottom == y; });
            firstEnd = FirstEnd(crossing_);
        }
    }
    Discard();
}

int GatheredPaints::FirstEnd(const std::vector<Crossing>& paints) {
    int end = paints.empty() ? 0 : paints.front().bottom;
    for (const Crossing& c : paints) end = std::min(end, c.bottom);
    return end;
}

void GatheredPaints::Discard() {
    paints_.clear();
    pictures_.clear();
}

}  // namespace qtui
