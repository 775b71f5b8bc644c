#include "features/profiles/passport_ocr_service.h"

#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "features/profiles/passport_parser.h"

namespace pelmora {
namespace {

constexpr const char* kRecogniser = "pelmora-ocr";

bool executable(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::string PassportOcrService::recogniserPath() {
    if (const char* env = std::getenv("PELMORA_OCR"); env && *env) return env;
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = self.parent_path();
        for (auto candidate : {dir / kRecogniser, dir / ".." / "libexec" / "pelmora" / kRecogniser})
            if (executable(candidate)) return candidate.lexically_normal().string();
    }
    if (gchar* found = g_find_program_in_path(kRecogniser)) {
        std::string path = found;
        g_free(found);
        return path;
    }
    return kRecogniser;  // the runner's start failure then names it
}

Task<std::string> PassportOcrService::recognise(std::string imagePath) {
    std::vector<std::string> argv{recogniserPath(), std::move(imagePath)};
    auto result = co_await runner_->run(std::move(argv));
    if (result.exitCode != 0) throw PassportOcrError("OCR failed: " + result.err);
    co_return std::move(result.out);
}

Task<PassportProfile> PassportOcrService::parseImage(std::string imagePath) {
    auto text = co_await recognise(std::move(imagePath));
    co_return parseFromText(text);
}

PassportProfile PassportOcrService::parseFromText(const std::string& text) { return pelmora::parseFromText(text); }

}  // namespace pelmora
