/*
 * Checks which drawing variables `chooseRenderers` sets for a given render-node folder. Each row
 * builds a temporary folder, puts the environment in a known state, makes the call and compares
 * three variables. The environment belongs to the whole process, so the old values are saved first
 * and put back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/renderer_choice.h"

using namespace pelmora;

namespace {

struct Row {
    std::string name;
    // A card node alone does not count as a GPU; it takes a renderD node to leave the variables
    // unset.
    std::vector<std::string> nodes;         // files in the render-node folder; none: the folder is missing
    std::optional<std::string> gskBefore;   // GSK_RENDERER set by the user
    std::optional<std::string> gsk, compositingOff, gdkDebug;
};

// Keeps an unset variable apart from an empty one, and copies the text, since a later setenv may
// invalidate the pointer from getenv.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

TEST(RendererChoice, CairoAndNoCompositingOnlyWithoutAGpuAndNeverOverTheUsersChoice) {
    const std::vector<Row> rows{
        {"no dri folder", {}, std::nullopt, "cairo", "1", "gl-disable"},
        {"card only, no render node", {"card0"}, std::nullopt, "cairo", "1", "gl-disable"},
        {"render node", {"card0", "renderD128"}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"user asked for GL", {}, "ngl", "ngl", "1", std::nullopt},
    };
    const std::vector<const char*> names{"GSK_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE", "GDK_DEBUG"};
    std::vector<std::optional<std::string>> old;
    for (auto* n : names) old.push_back(env(n));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto dir = std::filesystem::temp_directory_path() / ("pelmora-dri-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        // An empty list leaves the folder missing, not empty.
        if (!row.nodes.empty()) std::filesystem::create_directories(dir);
        for (const auto& n : row.nodes) std::ofstream(dir / n) << "";
        unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
        unsetenv("GDK_DEBUG");
        if (row.gskBefore) setenv("GSK_RENDERER", row.gskBefore->c_str(), 1);
        else unsetenv("GSK_RENDERER");

        chooseRenderers(dir);
        // With GSK_RENDERER preset to ngl and no GPU, that value stays and GDK_DEBUG is left
        // unset, yet compositing is still turned off.
        EXPECT_EQ(env("GSK_RENDERER"), row.gsk);
        EXPECT_EQ(env("WEBKIT_DISABLE_COMPOSITING_MODE"), row.compositingOff);
        EXPECT_EQ(env("GDK_DEBUG"), row.gdkDebug);
        std::filesystem::remove_all(dir);
    }
    // A variable that was unset before is unset again, not set to an empty text.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (old[i]) setenv(names[i], old[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}
