#include "features/browser/launcher_defaults.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "features/browser/country_bookmarks.h"

namespace pelmora {
namespace {

constexpr const char* kKeyCountry = "launcher.default.country";
constexpr const char* kKeySite = "launcher.default.site";

}  // namespace

Task<void> LauncherDefaults::save(std::string country, std::optional<std::string> site) {
    auto store = co_await platform_.keyValueStores->open();
    co_await store->setString(kKeyCountry, country);
    if (site) co_await store->setString(kKeySite, *site);
}

Task<LauncherDefaults::Loaded> LauncherDefaults::load(LauncherBookmark current) {
    std::optional<std::string> storedCountry, storedSite;
    std::string failure;
    try {
        if (!platform_.keyValueStores) throw std::runtime_error("no key-value store");
        auto store = co_await platform_.keyValueStores->open();
        storedCountry = co_await store->getString(kKeyCountry);
        storedSite = co_await store->getString(kKeySite);
    } catch (const std::exception& e) {
        // A store that cannot be read must not keep the page from showing.
        failure = e.what();
    }
    if (!failure.empty()) std::fprintf(stderr, "pelmora: startup bookmark not read: %s\n", failure.c_str());

    Loaded loaded{std::move(current), failure};
    if (storedCountry) {
        if (const auto* sites = sitesOf(*storedCountry)) {
            loaded.bookmark.country = *storedCountry;
            loaded.bookmark.site.reset();
            for (const auto& s : *sites)
                if (storedSite && s.url == *storedSite) loaded.bookmark.site = s.url;
            if (!loaded.bookmark.site) {
                auto first = firstOrNull(*sites);
                if (first) loaded.bookmark.site = first->url;
            }
        }
    }
    co_return loaded;
}

}  // namespace pelmora
