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
    const uchar* from = held.bits + (top - y) * held.stride + (left - x) * 4;
    if (paints_.empty()) {
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    } else {
        left_ = std::min(left_, left), top_ = std::min(top_, top);
        right_ = std::max(right_, right), bottom_ = std::max(bottom_, bottom);
    }
    paints_.push_back({left, top, bottom, (right - left + 1) * 4, static_cast<std::int32_t>(paints_.size()), from, held.stride});
    return true;
}

void GatheredPaints::ApplyTo(QImage& image) {
    if (paints_.empty()) {
        Discard();  // pictures held for paints that fell outside
        return;
    }
    const int firstRow = top_;
    const int rows = bottom_ - top_ + 1;
    // Paints sorted by their first row, each row's paints in the order they were asked for.
    startOfRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (const Paint& p : paints_) ++startOfRow_[static_cast<std::size_t>(p.top - firstRow) + 1];
    for (int r = 0; r < rows; ++r) startOfRow_[static_cast<std::size_t>(r) + 1] += startOfRow_[static_cast<std::size_t>(r)];
    byTop_.resize(paints_.size());
    freeOfRow_.assign(startOfRow_.begin(), startOfRow_.end() - 1);
    for (std::size_t n = 0; n < paints_.size(); ++n)
        byTop_[static_cast<std::size_t>(freeOfRow_[static_cast<std::size_t>(paints_[n].top - firstRow)]++)] = static_cast<std::int32_t>(n);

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
            for (const Paint& p : crossing_) {
                for (; next != arrived && *next < p.order; ++next) merged_.push_back(paints_[static_cast<std::size_t>(*next)]);
                merged_.push_back(p);
            }
            for (; next != arrived; ++next) merged_.push_back(paints_[static_cast<std::size_t>(*next)]);
            crossing_.swap(merged_);
            firstEnd = FirstEnd(crossing_);
        }
        const int y = firstRow + r;
        uchar* const line = bits + y * stride;
        for (Paint& p : crossing_) {
            std::memcpy(line + p.left * 4, p.from, static_cast<std::size_t>(p.bytes));
            p.from += p.stride;
        }
        if (y == firstEnd && !crossing_.empty()) {
            std::erase_if(crossing_, [y](const Paint& p) { return p.bottom == y; });
            firstEnd = FirstEnd(crossing_);
        }
    }
    Discard();
}

int GatheredPaints::FirstEnd(const std::vector<Paint>& paints) {
    int end = paints.empty() ? 0 : paints.front().bottom;
    for (const Paint& p : paints) end = std::min(end, p.bottom);
    return end;
}

void GatheredPaints::Discard() {
    paints_.clear();
    pictures_.clear();
}

}  // namespace qtui
