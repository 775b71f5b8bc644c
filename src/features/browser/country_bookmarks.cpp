/*
 * Holds a fixed catalogue of sites by country and answers lookups for a country's sites, flag and
 * display label. The English country name ties these together: it is matched in the catalogue,
 * looked up in the flag map and passed to translation, so both tables must spell it alike. Each
 * table is built on the first call and kept for the rest of the run, so the references and
 * pointers given out stay usable.
 */
#include "features/browser/country_bookmarks.h"

#include <string>

#include "core/i18n.h"
#include "core/site_hosts.h"

namespace pelmora {
namespace {
std::string https(const char* host, const char* path) { return std::string("https://") + host + path; }
}  // namespace

const CountryBookmarks& countryBookmarks() {
    // Names and labels are marked for translation and translated where they are shown.
    static const CountryBookmarks catalogue = {
        {N_("Thailand"),
         {{N_("TM30 (Residence Notification)"), https(hosts::kTm30, "/tm30/")},
          {N_("TDAC (Arrival Card)"), https(hosts::kTdac, "/arrival-card")},
          {N_("DTV e-Visa"), https(hosts::kThaiEvisa, "/")},
          {N_("Thailand Privilege (Elite Visa)"), https(hosts::kThaiPrivilege, "/")},
          {N_("Thailand Immigration"), https(hosts::kThaiImmigration, "/")}}},
        {N_("Singapore"),
         {{N_("ICA e-Services"), https(hosts::kSingaporeIca, "/")},
          {N_("SG Arrival Card"), https(hosts::kSingaporeEservices, "/sgarrivalcard/")}}},
        {N_("Malaysia"),
         {{N_("Malaysia Digital Arrival Card"), https(hosts::kMalaysiaOnline, "/mdac/main")},
          {N_("eVISA Malaysia"), https(hosts::kMalaysiaEvisa, "/")}}},
    };
    return catalogue;
}

// Compares names exactly, in English: "Thailand" finds its five sites, "thailand" gives null. The
// result points into the static catalogue, so the caller must not free it.
const std::vector<BookmarkSite>* sitesOf(const std::string& country) {
    for (const auto& [name, sites] : countryBookmarks())
        if (name == country) return &sites;
    return nullptr;
}

const std::map<std::string, std::string>& countryFlags() {
    static const std::map<std::string, std::string> flags = {
        {"Thailand", "\U0001F1F9\U0001F1ED"},
        {"Singapore", "\U0001F1F8\U0001F1EC"},
        {"Malaysia", "\U0001F1F2\U0001F1FE"},
    };
    return flags;
}

std::string _countryLabel(const std::string& country) {
    auto it = countryFlags().find(country);
    return (it != countryFlags().end() ? it->second : std::string("\U0001F30D")) + " " + _(country.c_str());
}

}  // namespace pelmora
