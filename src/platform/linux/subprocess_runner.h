#pragma once
#include <optional>

#include "platform/linux/bubblewrap_sandbox.h"
#include "platform/process_runner.h"

namespace pelmora {

struct ChildLimits;

class SubprocessRunner : public ProcessRunner {
public:
    // `sandboxProgram`: bubblewrap's name or path; where it is missing or cannot make its
    // namespaces (some containers), confined children run with their limits and environment only.
    explicit SubprocessRunner(std::string sandboxProgram = "bwrap") : sandboxProgram_(std::move(sandboxProgram)) {}

    Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit) override;
    Task<ProcessResult> runConfined(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit,
                                    ProcessConfinement confinement) override;

    // Whether confined children run in the sandbox (found out by one trial run, then kept).
    Task<bool> sandboxWorks();

private:
    Task<ProcessResult> start(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit,
                              const ChildLimits* limits);

    std::string sandboxProgram_;
    std::optional<std::string> workingSandbox_;  // its full path once tried; empty when it does not work
};

}  // namespace pelmora
