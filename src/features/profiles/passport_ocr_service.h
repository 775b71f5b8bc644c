#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/task.h"
#include "features/profiles/passport_parser.h"
#include "features/profiles/profile.h"
#include "platform/process_runner.h"

namespace pelmora {

// The recogniser ran and ended with an error; what() is "OCR failed: " + its standard error.
class PassportOcrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page takes the recogniser a few seconds; a minute means it is stuck.
inline constexpr std::chrono::milliseconds kRecogniserTimeLimit = std::chrono::seconds(60);
// The recogniser decodes files from the user's disk, which may be crafted: it runs confined,
// within room for the largest image it accepts (50 Mpx) and its OCR models.
inline constexpr std::uint64_t kRecogniserAddressSpace = 2ull << 30;
inline constexpr std::chrono::seconds kRecogniserCpuTime{30};

// How the recogniser runs: only the image (and Tesseract's data) readable, no session bus.
ProcessConfinement recogniserConfinement(const std::string& imagePath);

// Reads a passport image into a new profile (id empty) through the pelmora-ocr helper.
class PassportOcrService {
public:
    explicit PassportOcrService(std::shared_ptr<ProcessRunner> runner,
                                std::chrono::milliseconds timeLimit = kRecogniserTimeLimit)
        : runner_(std::move(runner)), timeLimit_(timeLimit) {}

    // Throws PassportOcrError when the recogniser fails, runs past the time limit (it is then
    // stopped) or prints what is not UTF-8 text; a failure to start it passes unchanged.
    Task<PassportProfile> parseImage(std::string imagePath);
    // What the image gives, each field with where it came from; fails as parseImage does.
    Task<PassportReading> readImage(std::string imagePath);
    // The recogniser's lines for the image, failing as parseImage does.
    Task<std::string> recognise(std::string imagePath);
    static PassportProfile parseFromText(const std::string& text);

    // $PELMORA_OCR, else pelmora-ocr beside this executable, else in the install's helper folder
    // (PREFIX/libexec/pelmora), else on PATH.
    static std::string recogniserPath();

    std::chrono::milliseconds timeLimit() const { return timeLimit_; }

private:
    std::shared_ptr<ProcessRunner> runner_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace pelmora
