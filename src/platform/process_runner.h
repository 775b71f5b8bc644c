#pragma once
#include <chrono>
#include <cstdint>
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

// Bounds for a child that handles outside input (a file from the user's disk, which may be crafted).
struct ProcessConfinement {
    // Besides its own program and the system's libraries and data, the only files or folders
    // the child may read, where the system can isolate it (no network either, then).
    std::vector<std::string> readablePaths;
    // The only variables of our environment it gets; the session bus's address is never one.
    std::vector<std::string> keptEnvironment;
    std::uint64_t maxAddressSpaceBytes = 0;  // 0: no limit
    std::chrono::seconds maxCpuTime{0};      // 0: no limit
};

// Runs a child process from an argv (no shell) and collects its output.
// Throws when the child cannot be started. A child still running after `timeLimit` is killed
// together with every process it started, and the run throws ProcessTimedOut.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit) = 0;
    // The same, confined. Runners that start no real process (test fakes) may ignore it.
    virtual Task<ProcessResult> runConfined(std::vector<std::string> argv,
                                            std::optional<std::chrono::milliseconds> timeLimit,
                                            ProcessConfinement confinement) {
        return run(std::move(argv), timeLimit);
    }
};

}  // namespace pelmora
