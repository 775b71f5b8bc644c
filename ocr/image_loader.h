#pragma once
#include <string>

#include "pix.h"

namespace pelmora::ocr {

enum class LoadStatus {
    Ok,
    NotLoadable,  // missing, unreadable or not an image format we know
    NoBitmap,     // a known format whose pixels cannot be decoded
};

struct LoadedImage {
    LoadStatus status = LoadStatus::NotLoadable;
    PixPtr gray;          // 8 bpp, EXIF orientation applied
    PixPtr grayAsStored;  // 8 bpp, pixels as stored when EXIF asked for a turn; else empty
};

// Reads JPEG, PNG, TIFF, BMP, WebP, ... through Leptonica and HEIC through libheif, in memory only.
LoadedImage loadImage(const std::string& path);

}  // namespace pelmora::ocr
