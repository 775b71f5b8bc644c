#pragma once
// Small helpers shared by the benchmark programs.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/renderer_choice.h"
#include "core/spawn.h"
#include "core/task.h"
#include "web_page_window.h"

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

inline void loadAndWait(WebPageWindow& page, const std::string& html, const std::string& address) {
    const int before = page.loads;
    page.startLoadingHtml(html, address);
    pumpUntil([&] { return page.loads > before; });
}

// main() of a benchmark program that needs GTK: renderers chosen as the app chooses them.
inline int runBenchmarks(int argc, char** argv) {
    chooseRenderers();
    gtk_init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace pelmora::bench
