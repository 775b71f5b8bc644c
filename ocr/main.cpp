// pelmora-ocr IMAGE: prints the passport page's text lines, the visual zone's first and the
// machine-readable zone's two lines last. "ERR:LOAD" (exit 2) when IMAGE cannot be loaded,
// "ERR:CG" (exit 3) when its pixels cannot be decoded. Writes nothing to disk.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "core/embedded.h"
#include "glyph_model.h"
#include "image_loader.h"
#include "passport_page_reader.h"

int main(int argc, char** argv) {
    // OpenMP reads its limit when the library loads, before main: start again with it set
    // (one thread per process; more only fight over the cores).
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        setenv("OMP_THREAD_LIMIT", "1", 1);
        execv("/proc/self/exe", argv);
    }
    if (argc != 2) {
        std::fputs("usage: pelmora-ocr IMAGE\n", stderr);
        return 64;
    }
    setMsgSeverity(L_SEVERITY_NONE);
    auto image = pelmora::ocr::loadImage(argv[1]);
    if (image.status == pelmora::ocr::LoadStatus::NotLoadable) {
        std::puts("ERR:LOAD");
        return 2;
    }
    if (image.status == pelmora::ocr::LoadStatus::NoBitmap) {
        std::puts("ERR:CG");
        return 3;
    }
    try {
        auto model = pelmora::ocr::GlyphModel::fromPgm(pelmora::embeddedFile("ocr/model/mrz-ocrb.pgm"));
        auto lines = pelmora::ocr::readPassportPage(image, model);
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
