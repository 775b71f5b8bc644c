#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelmora {

struct BookmarkSite {
    std::string label;  // in English: shown translated
    std::string url;
};

using CountryBookmarks = std::vector<std::pair<std::string, std::vector<BookmarkSite>>>;

// The catalogue, in picker order: country name to its sites.
const CountryBookmarks& countryBookmarks();
// The sites of a catalogue country; null for a name that is not in the catalogue.
const std::vector<BookmarkSite>* sitesOf(const std::string& country);
const std::map<std::string, std::string>& countryFlags();
// Flag (or the globe), a blank, the country name as the interface says it.
std::string _countryLabel(const std::string& country);

template <typename T> std::optional<T> firstOrNull(const std::vector<T>& v) {
    if (v.empty()) return std::nullopt;
    return v.front();
}
template <typename T> std::optional<T> lastOrNull(const std::vector<T>& v) {
    if (v.empty()) return std::nullopt;
    return v.back();
}

}  // namespace pelmora
