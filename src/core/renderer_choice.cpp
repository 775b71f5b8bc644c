#include "core/renderer_choice.h"

#include <cstdlib>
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
}

}  // namespace pelmora
