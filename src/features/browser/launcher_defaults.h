#pragma once
#include <optional>
#include <string>

#include "core/task.h"
#include "platform/platform_services.h"

namespace pelmora {

// A catalogue selection: a country and one of its sites.
struct LauncherBookmark {
    std::string country;
    std::optional<std::string> site;
};

// The startup bookmark ("Set startup") in the key-value store.
class LauncherDefaults {
public:
    explicit LauncherDefaults(PlatformServices& platform) : platform_(platform) {}

    struct Loaded {
        // A known stored country with its stored site, else its first site; none when no
        // known country is stored.
        std::optional<LauncherBookmark> bookmark;
        std::string failure;  // why the store could not be read (also logged); empty when it could
    };

    // Writes the country and, when there is one, the site. Store errors propagate.
    Task<void> save(std::string country, std::optional<std::string> site);
    // The stored bookmark resolved against the catalogue; a store that cannot be read gives none.
    Task<Loaded> load();

private:
    PlatformServices& platform_;
};

}  // namespace pelmora
