#pragma once
// A picture surface: one canvas holding the whole box, its sunken border drawn in its own
// pixels around a persistent image of the inside. A handler's paints are gathered into
// rectangles of one colour or one picture repeated; once the handler has returned, large ones
// go to the canvas as fills and reach the pixels only when they are next read, the rest go
// into the pixels and the canvas gets the changed rectangle; a grid read cell by cell gets the
// cells that changed.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/surface_base.h"

namespace webui {

class WebPictureBox final : public WebControl<platform::SurfaceBase>, public Presentable {
public:
    WebPictureBox(int parent, int inset);

    void SetBackColor(platform::Color color) override { back_ = ToRgba(color); }

    void OnMouse(bool down, int button, int shift, double x, double y) override;
    void OnTouchPress(int button, double x, double y) override;
    void OnTouchCancel() override;
    void OnIdle() override;
    const char* OnCells(int firstColumn, int firstRow, int lastColumn, int lastRow) override;
    void Present() override;
    void AccessibleCellsChanged(const platform::CellRegion& region) override;

protected:
    void Placed() override;
    void Shown(bool visible) override;
    void BorderChanged() override;
    void ClearImage() override;
    void PaintPx(const platform::Picture& picture, int x, int y) override;
    void PaintAllPx(std::span<const platform::PictureAtPx> paints) override;

private:
    // A rectangle of the inside painted with one colour, or with cols x rows of one picture,
    // the first at (ox, oy), the others (sx, sy) apart; between them it leaves what was there.
    struct Fill {
        platform::PixelRect at;
        std::uint32_t colour;
        platform::Picture picture;
        int ox, oy, sx, sy, cols, rows;
    };
    static bool Covers(const Fill& over, const Fill& under);
    // What the pixels are known to show without reading them: one picture laid edge to edge over
    // a rectangle, but for the rectangles painted otherwise since.
    struct Tiled {
        platform::PixelRect at;
        platform::Picture picture;
        int ox, oy;
        std::vector<platform::PixelRect> otherwise;
    };
    static void Track(std::optional<Tiled>& tiled, const Fill& fill);
    static void Overpaint(std::optional<Tiled>& tiled, platform::PixelRect painted);
    // The last fill, over most of the canvas with the known picture between its copies, drawn as
    // one opaque tile over the whole canvas and what lies outside it copied; false if it cannot be.
    bool CoverWhole();
    platform::PixelRect Inside() const;
    void Paint(const platform::Picture& picture, int x, int y);
    void AddFill(const platform::Picture& picture, const Pixels& pixels, int x, int y);
    void AddFill(Fill fill);
    // The last column joined to the one before it where they make one rectangle.
    void Simplify();
    // Fills wholly under a later one dropped.
    void DropCovered();
    // The pixels brought up to date with every fill; what the canvas lacks of them is changed.
    void CatchUp();
    void Apply(const Fill& fill);
    void DrawBorder();
    void Changed(int x, int y, int w, int h);
    // Before a paint: what it is about to cover, while a touch's press may yet be taken back.
    void Keep(int x, int y, int w, int h);

    // What the handlers of a pending touch press painted over, oldest first. Any other paint
    // (a new game from the keyboard, a new size) makes the press final: nothing to restore.
    struct Covered {
        int x, y;
        Pixels under;
    };
    std::vector<Covered> covered_;
    bool inTouch_ = false;    // a touch press's handler runs
    bool undoable_ = false;   // covered_ holds all that the pending press painted

    Pixels pixels_;
    std::optional<Tiled> tiled_;  // of the pixels, not of the fills yet to reach them
    // Painted since the pixels last caught up, oldest first; the first sent_ the canvas shows.
    std::vector<Fill> fills_;
    std::size_t sent_ = 0;
    std::uint32_t back_;
    // The rectangle changed since the page last got it; empty when w is 0.
    int changedX_ = 0, changedY_ = 0, changedW_ = 0, changedH_ = 0;
    // The cells changed since the page was last told: all a handler changed is one region.
    std::optional<platform::CellRegion> cellsChanged_;
    std::string cellsText_;
};

}  // namespace webui
