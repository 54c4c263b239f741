#pragma once
// The pictures a backend has loaded, each read once. Only a name the game has reaches the
// backend's loader, so no name can point it at another resource or file.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace platform {

// A hidden holder's picture, or the custom field dialog's background.
inline bool IsGamePicture(std::string_view name) { return IsHolderPicture(name) || name == DialogBackground; }

class PictureCache {
public:
    // load: the backend's reading of one of the game's pictures; an empty picture when it fails.
    explicit PictureCache(std::function<Picture(std::string_view name)> load) : load_(std::move(load)) {}

    // The picture of that name; empty for a name the game does not have.
    Picture Get(std::string_view name) {
        if (const auto found = pictures_.find(name); found != pictures_.end()) return found->second;
        const Picture picture = IsGamePicture(name) ? load_(name) : Picture();
        pictures_.emplace(std::string(name), picture);
        return picture;
    }

private:
    std::function<Picture(std::string_view)> load_;
    std::map<std::string, Picture, std::less<>> pictures_;
};

}  // namespace platform
