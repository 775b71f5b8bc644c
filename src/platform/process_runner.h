#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/task.h"

namespace pelmora {

struct ProcessResult {
    int exitCode = 0;
    std::string out;  // all of stdout
    std::string err;  // all of stderr
};

// Runs a child process from an argv (no shell) and collects its output.
// Throws when the child cannot be started.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual Task<ProcessResult> run(std::vector<std::string> argv) = 0;
};

}  // namespace pelmora
