#pragma once
#include <filesystem>

namespace pelmora {

// Without a GPU render node, GL in GTK and WebKit runs on the CPU (Mesa's llvmpipe): it costs
// more start-up time and memory than drawing with cairo and without WebKit's compositing.
// Sets GSK_RENDERER=cairo and WEBKIT_DISABLE_COMPOSITING_MODE=1 then, and with cairo
// GDK_DEBUG=gl-disable; a value already in the environment is kept. Call before GTK starts.
void chooseRenderers(const std::filesystem::path& renderNodeDir = "/dev/dri");

// Whether the folder holds a render node (renderD128, ...).
bool hasRenderNode(const std::filesystem::path& renderNodeDir);

}  // namespace pelmora
