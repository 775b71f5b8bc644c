/*
 * Declares the process runner that starts commands through GIO's GSubprocess.
 */
#pragma once
#include "platform/process_runner.h"

namespace pelmora {

class SubprocessRunner : public ProcessRunner {
public:
    Task<ProcessResult> run(std::vector<std::string> argv) override;
};

}  // namespace pelmora
