// The loader's shape rule: a passport photo is never as long as one text line, our own line crops are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image_loader.h"

using namespace pelmora::ocr;

namespace {

std::vector<unsigned char> png(int w, int h) {
    PixPtr pix(pixCreate(w, h, 8));
    pixSetAll(pix.get());
    l_uint8* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(pixWriteMem(&data, &size, pix.get(), IFF_PNG), 0);
    std::vector<unsigned char> out(data, data + size);
    std::free(data);
    return out;
}

TEST(ImageLoader, ALineCropLoadsForOurOwnToolsButIsNoPassportPhoto) {
    const auto line = png(1687, 60);
    auto photo = decodeImage(line, ImageFormats::PassportPhotos);
    EXPECT_EQ(photo.status, LoadStatus::NotLoadable);
    EXPECT_EQ(photo.error, "image too elongated for a passport page (1687\u00d760)");

    auto crop = decodeImage(line, ImageFormats::AnyFormat);
    ASSERT_EQ(crop.status, LoadStatus::Ok) << crop.error;
    EXPECT_EQ(pixGetWidth(crop.gray.get()), 1687);
}

}  // namespace
