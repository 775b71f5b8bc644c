#pragma once
#include <string>
#include <vector>

namespace pelmora {

// Wraps a command in bubblewrap (the sandbox WebKitGTK uses too): no network, its own process,
// IPC and host namespaces, no capabilities, a private /dev and /proc, the system's /usr read-only,
// and of everything else only the paths given, read-only.
class BubblewrapSandbox {
public:
    explicit BubblewrapSandbox(std::string program = "bwrap") : program_(std::move(program)) {}

    // argv[0] must be an absolute path; it is made readable as well. Paths that do not exist
    // are left out, so that the child itself reports them missing.
    std::vector<std::string> wrap(const std::vector<std::string>& argv, const std::vector<std::string>& readable) const;

private:
    std::string program_;
};

}  // namespace pelmora
