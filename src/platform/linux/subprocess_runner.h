#pragma once
#include "platform/process_runner.h"

namespace pelmora {

class SubprocessRunner : public ProcessRunner {
public:
    Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit) override;
};

}  // namespace pelmora
