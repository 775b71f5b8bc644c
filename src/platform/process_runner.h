#pragma once
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/task.h"

namespace pelmora {

struct ProcessResult {
    int exitCode = 0;
    std::string out;  // all of stdout
    std::string err;  // all of stderr
};

// The child was still running at its time limit and was killed.
class ProcessTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a child process from an argv (no shell) and collects its output.
// Throws when the child cannot be started. A child still running after `timeLimit` is killed
// together with every process it started, and the run throws ProcessTimedOut.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit) = 0;
};

}  // namespace pelmora
