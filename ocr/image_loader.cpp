#include "image_loader.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <libheif/heif.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace pelmora::ocr {
namespace {

std::vector<unsigned char> readAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad();
    return data;
}

bool isHeif(const std::vector<unsigned char>& d) {
    if (d.size() < 12 || std::memcmp(d.data() + 4, "ftyp", 4) != 0) return false;
    return heif_check_filetype(d.data(), static_cast<int>(d.size())) != heif_filetype_no;
}

// 1 (as stored) to 8, from the EXIF block of a JPEG or TIFF; 1 when there is none.
int exifOrientation(const std::vector<unsigned char>& d) {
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

LoadedImage decodeHeif(const std::vector<unsigned char>& d) {
    LoadedImage out;
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* img = nullptr;
    if (heif_context_read_from_memory_without_copy(ctx, d.data(), d.size(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(ctx, &handle).code != heif_error_Ok) {
        out.status = LoadStatus::NotLoadable;
    } else if (heif_decode_image(handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
               heif_error_Ok) {
        out.status = LoadStatus::NoBitmap;
    } else {
        // libheif applies the file's rotation and mirroring while decoding.
        int stride = 0;
        const uint8_t* px = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
        int w = heif_image_get_width(img, heif_channel_interleaved);
        int h = heif_image_get_height(img, heif_channel_interleaved);
        PixPtr gray(px && w > 0 && h > 0 ? pixCreate(w, h, 8) : nullptr);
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
            out.status = LoadStatus::Ok;
            out.gray = std::move(gray);
        } else {
            out.status = LoadStatus::NoBitmap;
        }
    }
    if (img) heif_image_release(img);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return out;
}

}  // namespace

LoadedImage loadImage(const std::string& path) {
    LoadedImage out;
    bool ok = false;
    auto data = readAll(path, ok);
    if (!ok || data.empty()) return out;
    if (isHeif(data)) return decodeHeif(data);

    l_int32 format = IFF_UNKNOWN;
    if (findFileFormatBuffer(data.data(), &format) != 0 || format == IFF_UNKNOWN) return out;
    PixPtr raw(pixReadMem(data.data(), data.size()));
    PixPtr gray(raw ? toGray(raw.get()) : nullptr);
    if (!gray) {
        out.status = LoadStatus::NoBitmap;
        return out;
    }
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

}  // namespace pelmora::ocr
