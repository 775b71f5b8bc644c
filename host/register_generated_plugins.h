#pragma once
#include <functional>

#include "platform/platform_services.h"

typedef struct _GtkWindow GtkWindow;

namespace pelmora {

// Installs the Linux halves of the three plug-ins, in order: file dialog, web view,
// key-value store (each guarded), then the secret store and the process runner.
void RegisterGeneratedPlugins(PlatformServices& services, std::function<GtkWindow*()> dialogParent);

}  // namespace pelmora
