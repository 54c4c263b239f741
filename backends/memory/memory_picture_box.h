#pragma once
// A picture surface in memory, on the surfaces' shared base: it keeps no pixels, but a log of
// every Cls and paint the game asked for, and which picture shows on top where.

#include <cstdint>
#include <string>
#include <vector>

#include "backends/memory/memory_control.h"
#include "platform/surface_base.h"

namespace testsupport {

// One entry of a surface's log.
struct SurfaceOp {
    enum class Kind { Cls, Paint };
    Kind kind = Kind::Paint;
    std::string picture;  // the holder's name; empty for Cls and for an empty picture
    float x = 0;
    float y = 0;

    friend bool operator==(const SurfaceOp&, const SurfaceOp&) = default;
};

// A paint as tests usually compare it.
struct Paint {
    std::string picture;
    float x = 0;
    float y = 0;

    friend bool operator==(const Paint&, const Paint&) = default;
};
void PrintTo(const Paint& paint, std::ostream* os);
void PrintTo(const SurfaceOp& op, std::ostream* os);

class TestPictureBox final : public TestControl<platform::SurfaceBase> {
public:
    // What the game set, as the tests read it back.
    void SetBorderStyle(platform::BorderStyle style) override {
        borderStyle = style;
        SurfaceBase::SetBorderStyle(style);
    }
    void SetBackColor(platform::Color color) override { backColor = color; }
    void SetScaleMode(platform::ScaleMode mode) override {
        scaleMode = mode;
        SurfaceBase::SetScaleMode(mode);
    }
    void SetAutoRedraw(bool on) override { autoRedraw = on; }
    void SetAutoSize(bool on) override {
        autoSize = on;
        SurfaceBase::SetAutoSize(on);
    }
    void Cls() override;
    void PaintPicture(const platform::Picture& picture, float x, float y) override;
    void PaintPictures(std::span<const platform::PictureBox::PictureAt> paints) override;

    // --- for tests ---
    // Every Cls and paint the game asked for since the surface was made (or since ForgetLog),
    // in order, at the place it asked for.
    const std::vector<SurfaceOp>& Log() const { return log_; }
    // The paints after the last Cls, in order.
    std::vector<Paint> PaintsSinceCls() const;
    // The paints made after the log's entry `from` (an index into Log()), Cls skipped.
    std::vector<Paint> PaintsFrom(std::size_t from) const;
    std::size_t ClsCount() const;
    // Empties the log but keeps what the surface shows.
    void ForgetLog();
    // The name of the picture on top at the point (surface units), "" for the back colour.
    std::string TopAt(double x, double y) const;

    // Presses, releases, or presses and releases a button at (x, y) in the surface's scale.
    void Press(std::int16_t button, float x, float y, std::int16_t shift = 0);
    void Release(std::int16_t button, float x, float y, std::int16_t shift = 0);
    void Click(std::int16_t button, float x, float y, std::int16_t shift = 0);

    platform::BorderStyle borderStyle = platform::BorderStyle::FixedSingle;
    platform::Color backColor = platform::DefaultBackColor;
    platform::ScaleMode scaleMode = platform::ScaleMode::Twips;
    bool autoRedraw = false;
    bool autoSize = false;

protected:
    void ClearImage() override;
    void PaintPx(const platform::Picture& picture, int x, int y) override;

private:
    struct Shown {
        std::string picture;
        int x, y, w, h;  // in pixels of the inside
    };
    double UnitsPerPixel() const;
    void Compact();

    std::vector<SurfaceOp> log_;
    std::vector<Shown> image_;  // what the persistent image shows, bottom first
    std::size_t compactedSize_ = 0;
};

}  // namespace testsupport
