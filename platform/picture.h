#pragma once
// A fixed bitmap as the game sees it: something to paint or assign, with a size.
// The pixels live in the backend; the game only ever copies pictures whole.

#include <memory>
#include <string>

namespace platform {

class PictureData {
public:
    virtual ~PictureData() = default;
    virtual int WidthPx() const = 0;
    virtual int HeightPx() const = 0;
    // The holder's name the picture was loaded for ("picNull", "imgText3", ...).
    virtual const std::string& Name() const = 0;
};

// A shared, immutable handle; an empty Picture paints nothing.
class Picture {
public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const PictureData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    int WidthPx() const { return data_ ? data_->WidthPx() : 0; }
    int HeightPx() const { return data_ ? data_->HeightPx() : 0; }
    std::string Name() const { return data_ ? data_->Name() : std::string(); }
    const PictureData* Data() const { return data_.get(); }

    friend bool operator==(const Picture& a, const Picture& b) { return a.data_ == b.data_; }

private:
    std::shared_ptr<const PictureData> data_;
};

}  // namespace platform
