#include "backends/web/web_picture_box.h"

#include <algorithm>


namespace webui {

namespace {

// Fills of fewer pixels than this go into the pixels and the canvas gets them copied; past this
// many fills waiting, they are painted into the pixels (each fill costs the page a pass).
constexpr long long kLeastFilledPx = 256 * 256;
constexpr std::size_t kMostFills = 32;
// Past this many rectangles painted over the known picture, it is no longer worth knowing.
constexpr std::size_t kMostOtherwise = 4;

platform::PixelRect Within(platform::PixelRect r, platform::PixelRect clip) {
    const int x0 = std::max(r.left, clip.left), y0 = std::max(r.top, clip.top);
    const int x1 = std::min(r.left + r.width, clip.left + clip.width);
    const int y1 = std::min(r.top + r.height, clip.top + clip.height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(platform::PixelRect a, platform::PixelRect b) { return Within(a, b).width > 0; }

platform::PixelRect Bounds(platform::PixelRect a, platform::PixelRect b) {
    const int x0 = std::min(a.left, b.left), y0 = std::min(a.top, b.top);
    return {x0, y0, std::max(a.left + a.width, b.left + b.width) - x0, std::max(a.top + a.height, b.top + b.height) - y0};
}

bool Holds(platform::PixelRect outer, platform::PixelRect inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

int Mod(int a, int m) { return (a % m + m) % m; }

}  // namespace

WebPictureBox::WebPictureBox(int parent, int inset)
    : WebControl(VERMO_CANVAS, parent, inset), back_(ToRgba(platform::DefaultBackColor)) {}

// The pixels take the box's size, keeping what was painted inside; new room, the old border's
// place included, shows the back colour, and the border is drawn where it now stands.
void WebPictureBox::Placed() {
    const platform::PixelRect at = PlacePx();
    if (at.width == pixels_.width && at.height == pixels_.height) return;
    CatchUp();
    Keep(0, 0, 0, 0);
    Pixels grown(at.width, at.height, back_);
    const int b = BorderPx();
    const int keptW = std::max(0, std::min(at.width, pixels_.width) - 2 * b);
    const int keptH = std::max(0, std::min(at.height, pixels_.height) - 2 * b);
    platform::KeepWhatWasPainted(grown.View(), pixels_.View(), back_, {b, b, keptW, keptH});
    pixels_ = std::move(grown);
    tiled_.reset();
    DrawBorder();
}

void WebPictureBox::Shown(bool visible) {
    WebControl::Shown(visible);
    // Paints made while hidden asked for no present, so the whole box is marked now.
    if (visible) Changed(0, 0, pixels_.width, pixels_.height);
}

void WebPictureBox::BorderChanged() { DrawBorder(); }

void WebPictureBox::DrawBorder() {
    CatchUp();  // a fill laid before a change of border may reach under the new one
    const int w = pixels_.width, h = pixels_.height;
    Keep(0, 0, 0, 0);
    if (BorderPx() > 0 && w > 0 && h > 0)
        for (const platform::EdgeFill& f : platform::SunkenEdge(w, h)) pixels_.Fill(f.x, f.y, f.width, f.height, ToRgba(f.colour));
    tiled_.reset();  // a border that grew reaches over what was the inside
    Changed(0, 0, w, h);
}

void WebPictureBox::ClearImage() {
    Keep(0, 0, 0, 0);
    const int b = BorderPx();
    const platform::PixelRect inside{b, b, pixels_.width - 2 * b, pixels_.height - 2 * b};
    if (inside.width > 0 && inside.height > 0) AddFill({inside, back_, {}, 0, 0, 1, 1, 1, 1});
}

void WebPictureBox::PaintPx(const platform::Picture& picture, int x, int y) { Paint(picture, x, y); }

// The next picture down the column being laid, wholly inside, is the most of a large paint:
// it only lengthens the column.
void WebPictureBox::PaintAllPx(std::span<const platform::PictureAtPx> paints) {
    const int b = BorderPx();
    const int bottom = pixels_.height - b;
    for (const platform::PictureAtPx& p : paints) {
        if (!undoable_ && fills_.size() > sent_) {
            Fill& last = fills_.back();
            const int x = p.x + b, y = p.y + b;
            if (last.cols == 1 && last.rows > 1 && last.picture == *p.picture && x == last.ox &&
                y == last.oy + last.rows * last.sy && last.at.left == x && last.at.top + last.at.height <= y) {
                const int h = WebPictureOf(last.picture)->Image().height;
                if (y + h <= bottom) {
                    ++last.rows;
                    last.at.height = y + h - last.at.top;
                    continue;
                }
            }
        }
        Paint(*p.picture, p.x, p.y);
    }
}

void WebPictureBox::Paint(const platform::Picture& picture, int x, int y) {
    const WebPicture* w = WebPictureOf(picture);
    if (w == nullptr) return;
    const Pixels& p = w->Image();
    const int b = BorderPx();
    Keep(x + b, y + b, p.width, p.height);
    if (w->Opaque()) {
        AddFill(picture, p, x + b, y + b);
        return;
    }
    CatchUp();
    pixels_.Copy(p, x + b, y + b, Inside());
    Overpaint(tiled_, {x + b, y + b, p.width, p.height});
    Changed(x + b, y + b, p.width, p.height);
}

platform::PixelRect WebPictureBox::Inside() const {
    const int b = BorderPx();
    return {b, b, pixels_.width - 2 * b, pixels_.height - 2 * b};
}

// A picture at (x, y) continues the column being laid where it lies below its last one, a
// step further down: the column's first two pictures set the step.
void WebPictureBox::AddFill(const platform::Picture& picture, const Pixels& p, int x, int y) {
    const platform::PixelRect at = Within({x, y, p.width, p.height}, Inside());
    if (at.width == 0) return;
    if (fills_.size() > sent_) {
        Fill& last = fills_.back();
        const int lastY = last.oy + (last.rows - 1) * last.sy;
        if (last.cols == 1 && last.picture == picture && x == last.ox &&
            (last.rows == 1 ? y >= lastY + p.height : y == lastY + last.sy)) {
            if (last.rows == 1) last.sy = y - lastY;
            ++last.rows;
            last.at = Bounds(last.at, at);
            return;
        }
    }
    AddFill({at, 0, picture, x, y, p.width, p.height, 1, 1});
}

void WebPictureBox::AddFill(Fill fill) {
    Simplify();
    if (fills_.size() >= kMostFills) CatchUp();
    fills_.push_back(std::move(fill));
    if (Visible()) AskPresent();
}

// Two columns of the same pictures, as long and as far apart as the first of a row of them.
void WebPictureBox::Simplify() {
    if (fills_.size() < sent_ + 2) return;
    Fill& before = fills_[fills_.size() - 2];
    const Fill& last = fills_.back();
    if (!last.picture || last.cols != 1 || before.picture != last.picture || before.oy != last.oy ||
        before.rows != last.rows || (last.rows > 1 && before.sy != last.sy) || before.at.top != last.at.top ||
        before.at.height != last.at.height)
        return;
    const int beforeX = before.ox + (before.cols - 1) * before.sx;
    if (before.cols == 1 ? last.ox < beforeX + last.picture.WidthPx() : last.ox != beforeX + before.sx) return;
    if (before.cols == 1) before.sx = last.ox - beforeX;
    ++before.cols;
    before.sy = last.sy;
    before.at = Bounds(before.at, last.at);
    fills_.pop_back();
}

// A fill lies wholly over another where it covers its rectangle with no gap between its
// pictures, or has a picture of at least its size at each of its places.
bool WebPictureBox::Covers(const Fill& over, const Fill& under) {
    if (!Holds(over.at, under.at)) return false;
    if (!over.picture) return true;
    const int pw = over.picture.WidthPx(), ph = over.picture.HeightPx();
    if ((over.cols == 1 || over.sx == pw) && (over.rows == 1 || over.sy == ph)) return true;
    return under.picture && under.picture.WidthPx() <= pw && under.picture.HeightPx() <= ph &&
           (under.cols == 1 || under.sx == over.sx) && (under.rows == 1 || under.sy == over.sy) &&
           (under.ox - over.ox) % over.sx == 0 && (under.oy - over.oy) % over.sy == 0;
}

void WebPictureBox::DropCovered() {
    for (std::size_t later = 1; later < fills_.size(); ++later) {
        for (std::size_t k = 0; k < later;) {
            if (!Covers(fills_[later], fills_[k])) {
                ++k;
                continue;
            }
            fills_.erase(fills_.begin() + static_cast<std::ptrdiff_t>(k));
            if (k < sent_) --sent_;
            --later;
        }
    }
}

void WebPictureBox::CatchUp() {
    if (fills_.empty()) return;
    Simplify();
    DropCovered();
    for (std::size_t k = 0; k < fills_.size(); ++k) {
        Apply(fills_[k]);
        Track(tiled_, fills_[k]);
        if (k >= sent_) Changed(fills_[k].at.left, fills_[k].at.top, fills_[k].at.width, fills_[k].at.height);
    }
    fills_.clear();
    sent_ = 0;
}

void WebPictureBox::Apply(const Fill& fill) {
    if (!fill.picture) {
        pixels_.Fill(fill.at.left, fill.at.top, fill.at.width, fill.at.height, fill.colour);
        return;
    }
    const Pixels& p = *PixelsOf(fill.picture);
    for (int c = 0; c < fill.cols; ++c)
        for (int r = 0; r < fill.rows; ++r) pixels_.Copy(p, fill.ox + c * fill.sx, fill.oy + r * fill.sy, fill.at);
}

// A fill of one picture edge to edge over all that is known makes it known afresh; the known
// picture laid again on its own places makes what it covers known again.
void WebPictureBox::Track(std::optional<Tiled>& tiled, const Fill& fill) {
    const int pw = fill.picture.WidthPx(), ph = fill.picture.HeightPx();
    const bool edgeToEdge = fill.picture && (fill.cols == 1 || fill.sx == pw) && (fill.rows == 1 || fill.sy == ph);
    if (edgeToEdge && (!tiled || Holds(fill.at, tiled->at))) {
        tiled = Tiled{fill.at, fill.picture, fill.ox, fill.oy, {}};
        return;
    }
    if (edgeToEdge && tiled && fill.picture == tiled->picture && Mod(fill.ox - tiled->ox, pw) == 0 &&
        Mod(fill.oy - tiled->oy, ph) == 0) {
        std::erase_if(tiled->otherwise, [&](platform::PixelRect r) { return Holds(fill.at, r); });
        return;
    }
    Overpaint(tiled, fill.at);
}

void WebPictureBox::Overpaint(std::optional<Tiled>& tiled, platform::PixelRect painted) {
    if (!tiled || !Overlap(painted, tiled->at)) return;
    if (tiled->otherwise.size() == kMostOtherwise)
        tiled.reset();
    else
        tiled->otherwise.push_back(painted);
}

// A browser that shows a canvas may keep what it showed and copy the whole canvas at the next
// draw that leaves some of it; an opaque draw over all of it needs no copy.
bool WebPictureBox::CoverWhole() {
    if (sent_ != 0 || fills_.empty() || !tiled_) return false;
    const Fill& over = fills_.back();
    const long long canvasPx = static_cast<long long>(pixels_.width) * pixels_.height;
    if (!over.picture || 4LL * over.at.width * over.at.height < 3 * canvasPx) return false;
    std::optional<Tiled> under = tiled_;
    for (std::size_t k = 0; k + 1 < fills_.size(); ++k) {
        // Outside the last fill, what the pixels hold is what the canvas is to show.
        if (!Holds(over.at, fills_[k].at)) return false;
        Track(under, fills_[k]);
    }
    if (!under || !under->otherwise.empty() || !Holds(under->at, over.at)) return false;
    const int tw = under->picture.WidthPx(), th = under->picture.HeightPx();
    const int pw = over.picture.WidthPx(), ph = over.picture.HeightPx();
    const int dx = Mod(over.ox - under->ox, tw), dy = Mod(over.oy - under->oy, th);
    if ((over.cols > 1 && over.sx != tw) || (over.rows > 1 && over.sy != th) || dx + pw > tw || dy + ph > th)
        return false;
    const WebPicture* top = WebPictureOf(over.picture);
    const WebPicture* bottom = WebPictureOf(under->picture);
    const int w = pixels_.width, h = pixels_.height;
    const VermoFill o{0, 0, w, h, 0, top->Serial(), top->Image().Bytes(), pw, ph, dx, dy, tw, th};
    const VermoFill u{0, 0, w, h, 0, bottom->Serial(), bottom->Image().Bytes(), tw, th, under->ox, under->oy, tw, th};
    vermo_canvas_cover(Id(), &o, &u);
    const platform::PixelRect a = over.at;
    const int right = a.left + a.width, below = a.top + a.height;
    for (const platform::PixelRect r : {platform::PixelRect{0, 0, w, a.top}, platform::PixelRect{0, below, w, h - below},
                                        platform::PixelRect{0, a.top, a.left, a.height},
                                        platform::PixelRect{right, a.top, w - right, a.height}})
        if (r.width > 0 && r.height > 0)
            vermo_canvas_present(Id(), pixels_.Bytes(), w, h, r.left, r.top, r.width, r.height);
    changedW_ = changedH_ = 0;
    sent_ = fills_.size();
    return true;
}

void WebPictureBox::Keep(int x, int y, int w, int h) {
    if (!undoable_) return;
    if (!inTouch_) {
        undoable_ = false;
        covered_.clear();
        return;
    }
    CatchUp();
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(pixels_.width, x + w), y1 = std::min(pixels_.height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    Covered c{x0, y0, Pixels(x1 - x0, y1 - y0, 0)};
    c.under.Copy(pixels_, -x0, -y0, {0, 0, c.under.width, c.under.height});
    covered_.push_back(std::move(c));
}

void WebPictureBox::Changed(int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(pixels_.width, x + w), y1 = std::min(pixels_.height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    if (changedW_ == 0) {
        changedX_ = x0, changedY_ = y0, changedW_ = x1 - x0, changedH_ = y1 - y0;
    } else {
        // One rectangle covers both changes and the gap between: columns 0 to 15 and 32 to 47
        // become 0 to 47.
        const int cx1 = std::max(changedX_ + changedW_, x1), cy1 = std::max(changedY_ + changedH_, y1);
        changedX_ = std::min(changedX_, x0), changedY_ = std::min(changedY_, y0);
        changedW_ = cx1 - changedX_, changedH_ = cy1 - changedY_;
    }
    // While hidden the rectangle is kept but not sent.
    if (Visible()) AskPresent();
}

void WebPictureBox::AccessibleCellsChanged(const platform::CellRegion& region) {
    platform::CellRegion& r = cellsChanged_ ? *cellsChanged_ : cellsChanged_.emplace(region);
    r = {std::min(r.firstColumn, region.firstColumn), std::min(r.firstRow, region.firstRow),
         std::max(r.lastColumn, region.lastColumn), std::max(r.lastRow, region.lastRow)};
    AskPresent();
}

const char* WebPictureBox::OnCells(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    cellsText_.clear();
    const platform::AccessibleGrid* grid = AccessibleCells();
    if (grid == nullptr) return "";
    firstColumn = std::max(firstColumn, 1), firstRow = std::max(firstRow, 1);
    lastColumn = std::min(lastColumn, grid->Columns()), lastRow = std::min(lastRow, grid->Rows());
    // The page places the cells over the canvas, border included.
    const int b = BorderPx();
    const auto number = [this](int n) {
        cellsText_ += std::to_string(n);
        cellsText_ += ' ';
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const platform::AccessibleGrid::Place at = grid->CellPlace(column, row);
            number(at.x + b);
            number(at.y + b);
            number(at.width);
            number(at.height);
            cellsText_ += grid->CellName(column, row);
            cellsText_ += '\n';
        }
    }
    return cellsText_.c_str();
}

// What the canvas shows under the fills still to go is copied first; where it shows a fill the
// pixels do not hold yet, they catch up before.
void WebPictureBox::Present() {
    if (cellsChanged_ && AccessibleCells() != nullptr) {
        const platform::AccessibleGrid& grid = *AccessibleCells();
        const platform::CellRegion r = *cellsChanged_;
        cellsChanged_.reset();
        vermo_grid_changed(Id(), grid.Columns(), grid.Rows(), r.firstColumn, r.firstRow, r.lastColumn, r.lastRow);
    }
    if (!Visible()) return;
    Simplify();
    DropCovered();
    long long filled = 0;
    for (std::size_t k = sent_; k < fills_.size(); ++k) filled += static_cast<long long>(fills_[k].at.width) * fills_[k].at.height;
    if (fills_.size() > sent_ && sent_ == 0 && filled < kLeastFilledPx) CatchUp();
    const platform::PixelRect changed{changedX_, changedY_, changedW_, changedH_};
    for (std::size_t k = 0; changedW_ > 0 && k < sent_; ++k)
        if (Overlap(fills_[k].at, changed)) CatchUp();
    if (CoverWhole()) return;
    if (changedW_ > 0) {
        vermo_canvas_present(Id(), pixels_.Bytes(), pixels_.width, pixels_.height, changedX_, changedY_, changedW_,
                             changedH_);
        changedW_ = changedH_ = 0;
    }
    if (fills_.size() == sent_) return;
    std::vector<VermoFill> out;
    out.reserve(fills_.size() - sent_);
    for (std::size_t k = sent_; k < fills_.size(); ++k) {
        const Fill& f = fills_[k];
        const WebPicture* w = WebPictureOf(f.picture);
        out.push_back({f.at.left, f.at.top, f.at.width, f.at.height, f.colour, w ? w->Serial() : 0,
                       w ? w->Image().Bytes() : nullptr, f.picture.WidthPx(), f.picture.HeightPx(), f.ox, f.oy,
                       f.sx, f.sy});
    }
    vermo_canvas_fill(Id(), out.data(), static_cast<int>(out.size()));
    sent_ = fills_.size();
}

// The page is idle after a frame that showed fills: the pixels catch up, for the next paint
// that needs them.
void WebPictureBox::OnIdle() { CatchUp(); }

// The page measures from the canvas's corner, the game from the inside's.
void WebPictureBox::OnMouse(bool down, int button, int shift, double x, double y) {
    Mouse(down, static_cast<std::int16_t>(button), static_cast<std::int16_t>(shift), x - BorderPx(), y - BorderPx());
    if (!down) {
        undoable_ = false;
        covered_.clear();
    }
}

// The hold's second press (the right button after the left) adds to what the first painted.
void WebPictureBox::OnTouchPress(int button, double x, double y) {
    if (!undoable_) covered_.clear();
    undoable_ = inTouch_ = true;
    OnMouse(true, button, 0, x, y);
    inTouch_ = false;
}

// The game's press is left as it was: its next press of the button starts afresh.
void WebPictureBox::OnTouchCancel() {
    if (!undoable_) return;
    undoable_ = false;
    CatchUp();
    for (auto c = covered_.rbegin(); c != covered_.rend(); ++c) {
        pixels_.Copy(c->under, c->x, c->y, {0, 0, pixels_.width, pixels_.height});
        Overpaint(tiled_, {c->x, c->y, c->under.width, c->under.height});
        Changed(c->x, c->y, c->under.width, c->under.height);
    }
    covered_.clear();
}

}  // namespace webui
