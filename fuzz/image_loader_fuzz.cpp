// Decoding an image file from the user's disk, which may be crafted: any bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image_loader.h"

using namespace pelmora::ocr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Leptonica's own complaints are noise here.
    static const bool quiet = (setMsgSeverity(L_SEVERITY_NONE), true);
    (void)quiet;
    const auto image = decodeImage(std::span<const unsigned char>(data, size));
    if ((image.status == LoadStatus::Ok) != image.error.empty()) std::abort();
    if (image.status != LoadStatus::Ok) return 0;
    // A decoded page is 8-bit grey and within the limits checked before decoding.
    Pix* gray = image.gray.get();
    if (!gray || pixGetDepth(gray) != 8) std::abort();
    const std::int64_t w = pixGetWidth(gray), h = pixGetHeight(gray);
    if (w <= 0 || h <= 0 || w * h > kMaxImagePixels) std::abort();
    if (std::max(w, h) > kMaxImageAspect * std::min(w, h)) std::abort();
    return 0;
}
