#pragma once
// Pictures handed to a surface a block at a time. A field's worth in one call is half a
// megabyte of records written far from the cache and read back; a block is still in the
// cache when the surface reads it.

#include <array>
#include <cstddef>

#include "platform/controls.h"

namespace mdlFunctions {

class PaintBlocks {
public:
    explicit PaintBlocks(platform::PictureBox& surface) : surface_(surface) {}

    void Add(const platform::Picture& picture, float x, float y) {
        block_[count_++] = {&picture, x, y};
        if (count_ == block_.size()) Flush();
    }
    // Hands on what is still held; called once the last picture is added.
    void Flush() {
        if (count_ > 0) surface_.PaintPictures({block_.data(), count_});
        count_ = 0;
    }

private:
    platform::PictureBox& surface_;
    std::array<platform::PictureBox::PictureAt, 512> block_;
    std::size_t count_ = 0;
};

}  // namespace mdlFunctions
