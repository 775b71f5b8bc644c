#pragma once
#include <optional>
#include <string>

#include "features/profiles/profile_providers.h"
#include "platform/platform_services.h"

namespace pelmora {

// What the screens share: the state scope, the platform and the command line's choices.
struct AppContext {
    StateScope state;
    PlatformServices platform;
    std::optional<std::string> initialUrl;  // `pelmora URL`: opened instead of the startup bookmark
};

}  // namespace pelmora
