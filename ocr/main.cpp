// pelmora-ocr IMAGE: prints the passport page's text lines, the visual zone's first and the
// machine-readable zone's two lines last, a zone glyph it cannot vouch for as "?". "ERR:LOAD" (exit 2) when IMAGE cannot be loaded,
// "ERR:CG" (exit 3) when its pixels cannot be decoded; either way the reason goes to standard
// error, for the user ("file not found", "not a JPEG, PNG or HEIC image", ...). Writes nothing to disk.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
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
    // Each step of a page allocates and frees images of a few MB. Returned to the kernel after
    // each, they come back as fresh pages it must fault in and zero: some 8 % of the run.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (argc != 2) {
        std::fputs("usage: pelmora-ocr IMAGE\n", stderr);
        return 64;
    }
    setMsgSeverity(L_SEVERITY_NONE);
    // The decoders' own warnings ("Premature end of JPEG file") would reach the user before
    // our reason: they are silenced while loading.
    const int savedStderr = dup(STDERR_FILENO);
    if (int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    auto image = pelmora::ocr::loadImage(argv[1]);
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    }
    if (image.status != pelmora::ocr::LoadStatus::Ok) {
        const bool loadable = image.status == pelmora::ocr::LoadStatus::NoBitmap;
        std::puts(loadable ? "ERR:CG" : "ERR:LOAD");
        std::fprintf(stderr, "%s\n", image.error.c_str());
        return loadable ? 3 : 2;
    }
    try {
        auto model = pelmora::ocr::mrzGlyphModel(pelmora::embeddedFile("ocr/model/mrz-ocrb.pgm"),
                                                 pelmora::embeddedFile("ocr/model/mrz-ocrb-photo.pgm"));
        auto pairs = pelmora::ocr::GlyphPairs::fromText(pelmora::embeddedFile("ocr/model/mrz-ocrb-pairs.txt"));
        auto lines = pelmora::ocr::readPassportPage(image, model, pairs);
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::bad_alloc&) {
        std::fputs("out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
