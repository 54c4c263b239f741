#pragma once
// What every backend's labels share: the caption and its look as the game set them, and
// AutoSize, which fits the label around its caption. A backend measures and draws the text.

#include <string>

#include "platform/controls.h"
#include "platform/placed_control.h"

namespace platform {

class LabelBase : public PlacedControl<Label> {
public:
    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        Fit();
    }
    std::string Caption() const override { return caption_; }
    void SetForeColor(Color color) override {
        fore_ = color;
        Redraw();
    }
    void SetFont(const Font& font) override {
        font_ = font;
        FontChanged();
        Fit();
    }
    void SetAlignment(Alignment alignment) override {
        alignment_ = alignment;
        Redraw();
    }
    void SetBorderStyle(BorderStyle style) override {
        bordered_ = style == BorderStyle::FixedSingle;
        Fit();
    }
    void SetTransparent(bool transparent) override {
        transparent_ = transparent;
        Redraw();
    }
    void SetAutoSize(bool on) override {
        autoSize_ = on;
        Fit();
    }

    Color ForeColor() const { return fore_; }
    const Font& FontSet() const { return font_; }
    bool Centred() const { return alignment_ == Alignment::Center; }
    bool Bordered() const { return bordered_; }
    bool Transparent() const { return transparent_; }

protected:
    virtual void FontChanged() {}
    virtual void Redraw() = 0;
    // The caption's size in the label's font, its border included, in pixels.
    virtual PixelSize TextSizePx() const = 0;

private:
    void Fit() {
        if (autoSize_) {
            const PixelSize size = TextSizePx();
            SizeTo(size.width, size.height);
        }
        Redraw();
    }

    std::string caption_;
    Color fore_{0x000000};
    Font font_;
    Alignment alignment_ = Alignment::Left;
    bool bordered_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

}  // namespace platform
