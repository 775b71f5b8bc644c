#include "core/renderer_choice.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace pelmora {

bool hasRenderNode(const std::filesystem::path& renderNodeDir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(renderNodeDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

void chooseRenderers(const std::filesystem::path& renderNodeDir) {
    if (hasRenderNode(renderNodeDir)) return;
    setenv("GSK_RENDERER", "cairo", 0);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    // Else GDK loads the GL drivers at start only to pick a visual, which cairo does not need.
    if (std::string_view(std::getenv("GSK_RENDERER")) == "cairo") setenv("GDK_DEBUG", "gl-disable", 0);
}

}  // namespace pelmora
