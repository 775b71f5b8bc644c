#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/platform_services.h"

namespace pelmora {

struct PluginStep {
    std::string name;
    std::function<void(PlatformServices&)> install;
};

// Runs each step in a guard of its own: a step that throws is reported as one
// line on `log` and the next step still runs. Never throws.
void registerPlugins(PlatformServices& services, const std::vector<PluginStep>& steps, std::ostream& log);

}  // namespace pelmora
