#include "features/profiles/passport_ocr_service.h"

#include <cstdlib>

#include "core/install_paths.h"
#include "features/profiles/passport_parser.h"

namespace pelmora {

std::string PassportOcrService::recogniserPath() {
    if (const char* env = std::getenv("PELMORA_OCR"); env && *env) return env;
    // Nowhere to be found: the runner's start failure then names it.
    return findHelperProgram("pelmora-ocr").value_or("pelmora-ocr");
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
