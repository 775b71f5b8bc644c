#pragma once
// Finding a test's child processes by a unique argument: their ids may live in a namespace of
// their own (a sandbox), out of the test's sight.
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pelmora::test {

// A running process whose argument list holds `argument` (a zombie's list is empty).
inline bool processWithArgument(const std::string& argument) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream in(it->path() / "cmdline", std::ios::binary);
        for (std::string a; std::getline(in, a, '\0');)
            if (a == argument) return true;
    }
    return false;
}

// Notes, while the main loop runs, whether such a process was ever seen.
class ProcessWatch {
public:
    explicit ProcessWatch(std::string argument) : argument_(std::move(argument)) {
        source_ = g_timeout_add(50, [](gpointer self) -> gboolean {
            auto* w = static_cast<ProcessWatch*>(self);
            w->seen_ = w->seen_ || processWithArgument(w->argument_);
            return G_SOURCE_CONTINUE;
        }, this);
    }
    ~ProcessWatch() { g_source_remove(source_); }
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    bool seen() const { return seen_; }
    bool runningNow() const { return processWithArgument(argument_); }

private:
    std::string argument_;
    bool seen_ = false;
    guint source_ = 0;
};

}  // namespace pelmora::test
