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
    std::vector<std::string> nodes;         // files in the render-node folder; none: the folder is missing
    std::optional<std::string> gskBefore;   // GSK_RENDERER set by the user
    std::optional<std::string> gsk, compositingOff;
};

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

TEST(RendererChoice, CairoAndNoCompositingOnlyWithoutAGpuAndNeverOverTheUsersChoice) {
    const std::vector<Row> rows{
        {"no dri folder", {}, std::nullopt, "cairo", "1"},
        {"card only, no render node", {"card0"}, std::nullopt, "cairo", "1"},
        {"render node", {"card0", "renderD128"}, std::nullopt, std::nullopt, std::nullopt},
        {"user asked for GL", {}, "ngl", "ngl", "1"},
    };
    const auto oldGsk = env("GSK_RENDERER"), oldComp = env("WEBKIT_DISABLE_COMPOSITING_MODE");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto dir = std::filesystem::temp_directory_path() / ("pelmora-dri-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        if (!row.nodes.empty()) std::filesystem::create_directories(dir);
        for (const auto& n : row.nodes) std::ofstream(dir / n) << "";
        unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
        if (row.gskBefore) setenv("GSK_RENDERER", row.gskBefore->c_str(), 1);
        else unsetenv("GSK_RENDERER");

        chooseRenderers(dir);
        EXPECT_EQ(env("GSK_RENDERER"), row.gsk);
        EXPECT_EQ(env("WEBKIT_DISABLE_COMPOSITING_MODE"), row.compositingOff);
        std::filesystem::remove_all(dir);
    }
    if (oldGsk) setenv("GSK_RENDERER", oldGsk->c_str(), 1);
    else unsetenv("GSK_RENDERER");
    if (oldComp) setenv("WEBKIT_DISABLE_COMPOSITING_MODE", oldComp->c_str(), 1);
    else unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
}
