#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pix.h"

namespace pelmora::ocr {

// Files come from the user's disk and may be crafted: everything is bounded before decoding.
inline constexpr std::size_t kMaxImageFileBytes = 40u * 1024 * 1024;
inline constexpr std::int64_t kMaxImagePixels = 50'000'000;
// Every later step scales the page (in any of its four turns) to a fixed width; a strip longer
// than this many times its width would grow without bound. A TD3 page is about 1.4 : 1.
inline constexpr int kMaxImageAspect = 10;

enum class LoadStatus {
    Ok,
    NotLoadable,  // missing, unreadable, not a format we accept, or past a limit
    NoBitmap,     // an accepted format whose pixels cannot be decoded
};

enum class ImageFormats {
    PassportPhotos,  // JPEG, PNG and HEIC, by content
    AnyFormat,       // also TIFF, BMP, WebP, ..., and a single line's shape (our own training data only)
};

struct LoadedImage {
    LoadStatus status = LoadStatus::NotLoadable;
    std::string error;    // for the user when status is not Ok: "file not found", ...
    PixPtr gray;          // 8 bpp, EXIF orientation applied
    PixPtr grayAsStored;  // 8 bpp, pixels as stored when EXIF asked for a turn; else empty
};

// Reads the file in memory only (nothing is written) and decodes it: JPEG and PNG through
// Leptonica, HEIC through libheif.
LoadedImage loadImage(const std::string& path, ImageFormats formats = ImageFormats::PassportPhotos);
// The same for a file's bytes already in memory.
LoadedImage decodeImage(std::span<const unsigned char> data, ImageFormats formats = ImageFormats::PassportPhotos);

}  // namespace pelmora::ocr
