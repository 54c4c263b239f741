#pragma once
// An image holder in memory: the picture's name and size, and the player's click on it.

#include <cstdint>
#include <string>

#include "backends/memory/memory_control.h"

namespace testsupport {

class TestImage final : public TestGeometry<platform::Image> {
public:
    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override {
        picture_ = picture;
        TakeSizeOf(picture);
        ++pictureSets;
    }
    // --- for tests ---
    std::string PictureName() const { return picture_.Name(); }
    // Runs Click as the player's click would; false when nothing handles it.
    bool ClickIt() { return ClickIt(platform::vbLeftButton, true); }
    // The player presses `button` on the image and releases it over it or away from it.
    bool ClickIt(std::int16_t button, bool releasedOver);
    int pictureSets = 0;

private:
    platform::Picture picture_;
};

}  // namespace testsupport
