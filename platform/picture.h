#pragma once
// A fixed bitmap as the game sees it: something to paint or assign, with a size.
// The pixels live in the backend; the game only ever copies pictures whole.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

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

// The pictures every backend carries: one for each hidden holder of the main window, named
// after it, and the custom field dialog's background.
inline constexpr std::string_view DialogBackground = "frmNewLevel";
inline constexpr std::array<std::string_view, 27> HolderPictures = {
    "picNull",    "imgPressed", "imgFlag",    "picNumber0",  "picNumber1", "picNumber2", "picNumber3",
    "picNumber4", "picNumber5", "picNumber6", "picNumber7",  "imgNullMine", "imgMine",   "imgBlown",
    "imgWrongMine", "imgText0", "imgText1",   "imgText2",    "imgText3",   "imgText4",   "imgText5",
    "imgText6",   "imgText7",   "imgText8",   "imgText9",    "imgSmile",   "imgNotSmile",
};

inline bool IsHolderPicture(std::string_view name) {
    return std::find(HolderPictures.begin(), HolderPictures.end(), name) != HolderPictures.end();
}

}  // namespace platform
