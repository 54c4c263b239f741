/*
 * Keeps two records of a picture surface: a log of what was asked for, in the caller's
 * coordinates, and a bottom-first list of the pictures shown, in pixels. The public drawing calls
 * write the log and then hand on to SurfaceBase, while the ClearImage and PaintPx overrides
 * maintain the list. Log queries read the first record and TopAt the second, so either can be
 * emptied without touching the other.
 */
#include "backends/memory/memory_picture_box.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace testsupport {

void PrintTo(const Paint& paint, std::ostream* os) {
    *os << "{" << paint.picture << " at " << paint.x << ", " << paint.y << "}";
}

void PrintTo(const SurfaceOp& op, std::ostream* os) {
    if (op.kind == SurfaceOp::Kind::Cls)
        *os << "{Cls}";
    else
        PrintTo(Paint{op.picture, op.x, op.y}, os);
}

void TestPictureBox::Cls() {
    log_.push_back({SurfaceOp::Kind::Cls, std::string(), 0, 0});
    SurfaceBase::Cls();
}

void TestPictureBox::PaintPicture(const platform::Picture& picture, float x, float y) {
    log_.push_back({SurfaceOp::Kind::Paint, picture.Name(), x, y});
    SurfaceBase::PaintPicture(picture, x, y);
}

void TestPictureBox::PaintPictures(std::span<const platform::PictureBox::PictureAt> paints) {
    // The whole batch is logged before the base gets it. Each picture pointer is dereferenced
    // here, so none may be null.
    for (const platform::PictureBox::PictureAt& p : paints) log_.push_back({SurfaceOp::Kind::Paint, p.picture->Name(), p.x, p.y});
    SurfaceBase::PaintPictures(paints);
}

void TestPictureBox::ClearImage() {
    image_.clear();
    compactedSize_ = 0;
}

void TestPictureBox::PaintPx(const platform::Picture& picture, int x, int y) {
    if (!picture) return;
    image_.push_back({picture.Name(), x, y, picture.WidthPx(), picture.HeightPx()});
    // The limit grows with what survived: the first pass comes at 1024 entries, and if 300 remain
    // the next comes at 1624, so passes stay rare however much is kept.
    if (image_.size() >= 2 * compactedSize_ + 1024) Compact();
}

double TestPictureBox::UnitsPerPixel() const {
    return scaleMode == platform::ScaleMode::Pixels ? 1.0 : platform::TwipsPerPixel;
}

// A picture painted over by one at least as large at the same corner can never show again;
// dropping those now and then keeps the memory of a long run flat.
void TestPictureBox::Compact() {
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> sizesAbove;
    std::vector<Shown> kept;
    for (auto shown = image_.rbegin(); shown != image_.rend(); ++shown) {
        auto& above = sizesAbove[{shown->x, shown->y}];
        // Going from the top down, a picture is compared only with those already kept at its
        // corner. Under a 17 by 17 picture a 16 by 16 one is dropped, but a 16 by 20 one stays, as
        // its lower rows may show.
        const bool covered = std::any_of(above.begin(), above.end(), [&shown](const auto& size) {
            return size.first >= shown->w && size.second >= shown->h;
        });
        if (covered) continue;
        above.emplace_back(shown->w, shown->h);
        kept.push_back(std::move(*shown));
    }
    // The survivors were gathered top first, so they are reversed to restore the bottom-first
    // order that TopAt relies on.
    image_.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
    compactedSize_ = image_.size();
}

std::vector<Paint> TestPictureBox::PaintsFrom(std::size_t from) const {
    std::vector<Paint> paints;
    for (std::size_t k = from; k < log_.size(); ++k)
        if (log_[k].kind == SurfaceOp::Kind::Paint) paints.push_back({log_[k].picture, log_[k].x, log_[k].y});
    return paints;
}

std::vector<Paint> TestPictureBox::PaintsSinceCls() const {
    const auto lastCls = std::find_if(log_.rbegin(), log_.rend(),
                                      [](const SurfaceOp& op) { return op.kind == SurfaceOp::Kind::Cls; });
    // The distance to rend is the index just after the last Cls: for Paint, Cls, Paint it is 2.
    // Without a Cls it is 0, and every paint counts.
    return PaintsFrom(static_cast<std::size_t>(log_.rend() - lastCls));
}

std::size_t TestPictureBox::ClsCount() const {
    return static_cast<std::size_t>(
        std::count_if(log_.begin(), log_.end(), [](const SurfaceOp& op) { return op.kind == SurfaceOp::Kind::Cls; }));
}

void TestPictureBox::ForgetLog() { log_.clear(); }

std::string TestPictureBox::TopAt(double x, double y) const {
    const double px = x / UnitsPerPixel(), py = y / UnitsPerPixel();
    // Right and bottom edges are excluded: a picture 16 wide at 0 ends just before 16, where its
    // neighbour begins.
    for (auto shown = image_.rbegin(); shown != image_.rend(); ++shown)
        if (px >= shown->x && px < shown->x + shown->w && py >= shown->y && py < shown->y + shown->h) return shown->picture;
    return std::string();
}

// The player's button, at a point in the surface's own units, reaches the game as the
// backends report it: through the surface's scale, and only for a button the game knows.
void TestPictureBox::Press(std::int16_t button, float x, float y, std::int16_t shift) {
    Mouse(true, button, shift, x / UnitsPerPixel(), y / UnitsPerPixel());
}

void TestPictureBox::Release(std::int16_t button, float x, float y, std::int16_t shift) {
    Mouse(false, button, shift, x / UnitsPerPixel(), y / UnitsPerPixel());
}

void TestPictureBox::Click(std::int16_t button, float x, float y, std::int16_t shift) {
    Press(button, x, y, shift);
    Release(button, x, y, shift);
}

}  // namespace testsupport
