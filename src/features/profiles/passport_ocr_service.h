#pragma once
#include <memory>
#include <string>

#include "features/profiles/profile.h"
#include "platform/process_runner.h"

namespace pelmora {

// Reads a passport image into a new profile (id empty) through the pelmora-ocr helper.
class PassportOcrService {
public:
    explicit PassportOcrService(std::shared_ptr<ProcessRunner> runner) : runner_(std::move(runner)) {}

private:
    std::shared_ptr<ProcessRunner> runner_;
};

}  // namespace pelmora
