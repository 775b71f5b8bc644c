/*
 * Stores the startup country and site, and on loading checks both against the catalogue before
 * they are used. A country that the catalogue lacks yields no bookmark.
 */
#include "features/browser/launcher_defaults.h"

#include <cstdio>
#include <exception>

#include "features/browser/country_bookmarks.h"

namespace pelmora {
namespace {

constexpr const char* kKeyCountry = "launcher.default.country";
constexpr const char* kKeySite = "launcher.default.site";

}  // namespace

Task<void> LauncherDefaults::save(std::string country, std::optional<std::string> site) {
    auto store = co_await platform_.keyValueStores->open();
    co_await store->setString(kKeyCountry, country);
    // Without a site, the one stored earlier stays. If that was a Thailand address and Singapore
    // is saved now, load() finds no match among Singapore's sites and takes its first, ICA
    // e-Services.
    if (site) co_await store->setString(kKeySite, *site);
}

Task<LauncherDefaults::Loaded> LauncherDefaults::load() {
    std::optional<std::string> storedCountry, storedSite;
    Loaded loaded;
    try {
        auto store = co_await platform_.keyValueStores->open();
        storedCountry = co_await store->getString(kKeyCountry);
        storedSite = co_await store->getString(kKeySite);
    } catch (const std::exception& e) {
        // A store that cannot be read must not keep the page from showing.
        loaded.failure = e.what();
    }
    if (!loaded.failure.empty())
        std::fprintf(stderr, "pelmora: startup bookmark not read: %s\n", loaded.failure.c_str());

    const auto* sites = storedCountry ? sitesOf(*storedCountry) : nullptr;
    if (!sites) co_return loaded;
    LauncherBookmark bookmark{*storedCountry, std::nullopt};
    // The stored address must equal a catalogue address exactly, so one that has since changed
    // there falls back to the country's first site.
    for (const auto& s : *sites)
        if (storedSite && s.url == *storedSite) bookmark.site = s.url;
    if (!bookmark.site) {
        if (auto first = firstOrNull(*sites)) bookmark.site = first->url;
    }
    loaded.bookmark = std::move(bookmark);
    co_return loaded;
}

}  // namespace pelmora
