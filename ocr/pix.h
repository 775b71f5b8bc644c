/*
 * Ties Leptonica images, box arrays and image arrays to unique_ptr, so each reference is given
 * back when its holder goes.
 */
#pragma once
// Owning holders for Leptonica objects.
#include <leptonica/allheaders.h>

#include <memory>

namespace pelmora::ocr {

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};
struct BoxaDeleter {
    void operator()(Boxa* b) const { boxaDestroy(&b); }
};
struct PixaDeleter {
    void operator()(Pixa* p) const { pixaDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;
using BoxaPtr = std::unique_ptr<Boxa, BoxaDeleter>;
using PixaPtr = std::unique_ptr<Pixa, PixaDeleter>;

// Takes one more reference to the same image without copying pixels; p keeps its own.
inline PixPtr clonePix(Pix* p) { return PixPtr(pixClone(p)); }

}  // namespace pelmora::ocr
