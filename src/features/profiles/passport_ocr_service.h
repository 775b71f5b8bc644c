#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "core/task.h"
#include "features/profiles/profile.h"
#include "platform/process_runner.h"

namespace pelmora {

// The recogniser ran and ended with an error; what() is "OCR failed: " + its standard error.
class PassportOcrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a passport image into a new profile (id empty) through the pelmora-ocr helper.
class PassportOcrService {
public:
    explicit PassportOcrService(std::shared_ptr<ProcessRunner> runner) : runner_(std::move(runner)) {}

    // Throws PassportOcrError when the recogniser fails; a failure to start it passes unchanged.
    Task<PassportProfile> parseImage(std::string imagePath);
    // The recogniser's lines for the image, failing as parseImage does.
    Task<std::string> recognise(std::string imagePath);
    static PassportProfile parseFromText(const std::string& text);

    // $PELMORA_OCR, else pelmora-ocr beside this executable, else in the install's helper folder
    // (PREFIX/libexec/pelmora), else on PATH.
    static std::string recogniserPath();

private:
    std::shared_ptr<ProcessRunner> runner_;
};

}  // namespace pelmora
