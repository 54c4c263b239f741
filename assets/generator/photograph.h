#pragma once
// The photograph behind the custom field dialog, read from its PNG source.

#include <QString>

#include "assets/generator/bitmap_writer.h"

namespace assets {

// Throws std::runtime_error when the file cannot be read as a picture.
Image ReadPhotograph(const QString& path);

}  // namespace assets
