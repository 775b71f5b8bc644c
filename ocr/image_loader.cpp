#include "image_loader.h"

#include <fcntl.h>
#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <libheif/heif.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace pelmora::ocr {
namespace {

constexpr const char* kNotAnImage = "not a JPEG, PNG or HEIC image";

LoadedImage failed(LoadStatus status, std::string error) {
    LoadedImage out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

std::string sizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + "\u00d7" + std::to_string(h);
}

std::string readError() { return "cannot read the file (" + std::string(std::strerror(errno)) + ")"; }
std::string fileTooLarge() {
    return "file too large (more than " + std::to_string(kMaxImageFileBytes / (1024 * 1024)) + " MB)";
}

// The whole file, read through one descriptor (no race between the checks and the read), at
// most kMaxImageFileBytes; only regular files, so a device or a pipe is never read.
std::optional<std::vector<unsigned char>> readImageFile(const std::string& path, std::string& error) {
    // Looked at before opening: a device (even one a sandbox forbids opening) is no image file.
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) {
        error = errno == ENOENT || errno == ENOTDIR ? "file not found" : readError();
        return std::nullopt;
    }
    if (!S_ISREG(before.st_mode)) {
        error = kNotAnImage;
        return std::nullopt;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ENOENT || errno == ENOTDIR ? "file not found" : readError();
        return std::nullopt;
    }
    std::vector<unsigned char> data;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kNotAnImage;
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxImageFileBytes) {
        error = fileTooLarge();
    } else {
        // One byte more than the size tells a file that grew since fstat; it may grow up to the cap.
        data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (error.empty()) {
            if (got == data.size()) {
                if (data.size() > kMaxImageFileBytes) {
                    error = fileTooLarge();
                    break;
                }
                data.resize(std::min(data.size() * 2, kMaxImageFileBytes + 1));
            }
            ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = readError();
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
    }
    close(fd);
    if (!error.empty()) return std::nullopt;
    return data;
}

enum class Kind { Jpeg, Png, Heic, OtherHeif, Other };

Kind sniff(std::span<const unsigned char> d) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return Kind::Jpeg;
    if (d.size() >= sizeof kPng && std::memcmp(d.data(), kPng, sizeof kPng) == 0) return Kind::Png;
    if (d.size() < 12 || std::memcmp(d.data() + 4, "ftyp", 4) != 0) return Kind::Other;
    // HEIF with HEVC pictures; an AVIF or other HEIF file is not HEIC.
    int len = static_cast<int>(std::min<std::size_t>(d.size(), 4096));
    for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"})
        if (std::memcmp(d.data() + 8, brand, 4) == 0 || heif_has_compatible_brand(d.data(), len, brand) == 1)
            return Kind::Heic;
    return heif_check_filetype(d.data(), len) != heif_filetype_no ? Kind::OtherHeif : Kind::Other;
}

// Every chunk fits in the file. libpng allocates a chunk's declared length before reading it:
// a 2 GB text chunk in a 300-byte file (found by fuzzing) would be allocated in full.
bool pngChunksFit(std::span<const unsigned char> d) {
    std::size_t at = 8;
    while (at + 12 <= d.size()) {
        const std::uint32_t length = (std::uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
        if (length > d.size() - at - 12) return false;
        if (std::memcmp(d.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

// The pixel count and the shape, from the header, before any pixel is decoded.
std::string sizeError(std::int64_t w, std::int64_t h) {
    if (w <= 0 || h <= 0) return kNotAnImage;
    if (w * h > kMaxImagePixels) return "image too large (" + sizeText(w, h) + ")";
    if (std::max(w, h) > kMaxImageAspect * std::min(w, h))
        return "image too elongated for a passport page (" + sizeText(w, h) + ")";
    return {};
}

// The longest side that the pixel and shape limits allow together: libheif's own image-size limit.
int maxSide() { return static_cast<int>(std::sqrt(double(kMaxImagePixels) * kMaxImageAspect)); }

constexpr const char* kUndecodable = "cannot decode the image (damaged or incomplete file)";

// 1 (as stored) to 8, from the EXIF block of a JPEG or TIFF; 1 when there is none.
int exifOrientation(std::span<const unsigned char> d) {
    ExifLoader* loader = exif_loader_new();
    exif_loader_write(loader, const_cast<unsigned char*>(d.data()), static_cast<unsigned>(d.size()));
    ExifData* exif = exif_loader_get_data(loader);
    exif_loader_unref(loader);
    if (!exif) return 1;
    int value = 1;
    if (ExifEntry* e = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION))
        value = exif_get_short(e->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return value >= 1 && value <= 8 ? value : 1;
}

PixPtr applyOrientation(Pix* pix, int orientation) {
    PixPtr p(pixClone(pix));
    switch (orientation) {
        case 2: return PixPtr(pixFlipLR(nullptr, p.get()));
        case 3: return PixPtr(pixRotate180(nullptr, p.get()));
        case 4: return PixPtr(pixFlipTB(nullptr, p.get()));
        case 5: { PixPtr r(pixRotate90(p.get(), 1)); return PixPtr(pixFlipLR(nullptr, r.get())); }
        case 6: return PixPtr(pixRotate90(p.get(), 1));
        case 7: { PixPtr r(pixRotate90(p.get(), -1)); return PixPtr(pixFlipLR(nullptr, r.get())); }
        case 8: return PixPtr(pixRotate90(p.get(), -1));
        default: return p;
    }
}

PixPtr toGray(Pix* pix) {
    PixPtr p(pixClone(pix));
    if (pixGetSpp(p.get()) == 4) p.reset(pixAlphaBlendUniform(p.get(), 0xffffff00));
    if (!p) return nullptr;
    if (pixGetDepth(p.get()) == 32) return PixPtr(pixConvertRGBToLuminance(p.get()));
    return PixPtr(pixConvertTo8(p.get(), 0));
}

LoadedImage decodeHeif(std::span<const unsigned char> d) {
    LoadedImage out = failed(LoadStatus::NotLoadable, kNotAnImage);
    heif_context* ctx = heif_context_alloc();
    heif_context_set_maximum_image_size_limit(ctx, maxSide());
    heif_image_handle* handle = nullptr;
    heif_image* img = nullptr;
    if (heif_context_read_from_memory_without_copy(ctx, d.data(), d.size(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(ctx, &handle).code != heif_error_Ok) {
        // Unreadable structure (or past libheif's own limit): out says so already.
    } else if (auto error = sizeError(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
               !error.empty()) {
        out.error = error;
    } else if (heif_decode_image(handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
               heif_error_Ok) {
        out = failed(LoadStatus::NoBitmap, kUndecodable);
    } else {
        // libheif applies the file's rotation and mirroring while decoding.
        int stride = 0;
        const uint8_t* px = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
        int w = heif_image_get_width(img, heif_channel_interleaved);
        int h = heif_image_get_height(img, heif_channel_interleaved);
        PixPtr gray(px && w > 0 && h > 0 && sizeError(w, h).empty() ? pixCreate(w, h, 8) : nullptr);
        if (gray) {
            l_uint32* data = pixGetData(gray.get());
            int wpl = pixGetWpl(gray.get());
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = px + static_cast<std::ptrdiff_t>(y) * stride;
                for (int x = 0; x < w; ++x) {
                    int v = (row[3 * x] * 299 + row[3 * x + 1] * 587 + row[3 * x + 2] * 114) / 1000;
                    SET_DATA_BYTE(data + y * wpl, x, v);
                }
            }
            out = {};
            out.status = LoadStatus::Ok;
            out.gray = std::move(gray);
        } else {
            out = failed(LoadStatus::NoBitmap, kUndecodable);
        }
    }
    if (img) heif_image_release(img);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return out;
}

}  // namespace

LoadedImage decodeImage(std::span<const unsigned char> data, ImageFormats formats) {
    const Kind kind = sniff(data);
    const bool accepted = kind == Kind::Jpeg || kind == Kind::Png || kind == Kind::Heic;
    if (!accepted && formats == ImageFormats::PassportPhotos) return failed(LoadStatus::NotLoadable, kNotAnImage);
    if (kind == Kind::Heic || kind == Kind::OtherHeif) return decodeHeif(data);

    l_int32 format = IFF_UNKNOWN, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
    if (pixReadHeaderMem(data.data(), data.size(), &format, &w, &h, &bps, &spp, &cmap) != 0 || format == IFF_UNKNOWN)
        return failed(LoadStatus::NotLoadable, kNotAnImage);
    // Our own line crops are as long as a line; a passport photo never is.
    if (auto error = sizeError(w, h);
        !error.empty() && (formats == ImageFormats::PassportPhotos || std::int64_t{w} * h > kMaxImagePixels))
        return failed(LoadStatus::NotLoadable, error);
    if (kind == Kind::Png && !pngChunksFit(data)) return failed(LoadStatus::NoBitmap, kUndecodable);
    PixPtr raw(pixReadMem(data.data(), data.size()));
    // The decoded size must be the one the header promised.
    PixPtr gray(raw && pixGetWidth(raw.get()) == w && pixGetHeight(raw.get()) == h ? toGray(raw.get()) : nullptr);
    if (!gray) return failed(LoadStatus::NoBitmap, kUndecodable);
    raw.reset();
    LoadedImage out;
    out.status = LoadStatus::Ok;
    int orientation = format == IFF_JFIF_JPEG || format == IFF_TIFF ? exifOrientation(data) : 1;
    if (orientation != 1) {
        out.gray = applyOrientation(gray.get(), orientation);
        out.grayAsStored = std::move(gray);
    } else {
        out.gray = std::move(gray);
    }
    return out;
}

LoadedImage loadImage(const std::string& path, ImageFormats formats) {
    std::string error;
    auto data = readImageFile(path, error);
    if (!data) return failed(LoadStatus::NotLoadable, error);
    return decodeImage(*data, formats);
}

}  // namespace pelmora::ocr
