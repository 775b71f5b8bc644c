#pragma once
// Small helpers shared by the benchmark programs.
#include <glib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/spawn.h"
#include "core/task.h"

namespace pelmora::bench {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

template <typename Pred> void pumpUntil(Pred done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Runs a task on the main loop to its end.
template <typename T> T run(Task<T> task) {
    std::optional<T> out;
    spawn([](Task<T> t, std::optional<T>& o) -> Task<void> { o.emplace(co_await std::move(t)); }(std::move(task), out),
          "bench");
    pumpUntil([&] { return out.has_value(); });
    return std::move(*out);
}

}  // namespace pelmora::bench
