/*
 * Ties each form that can be filled to one host and judges pages against it. refusal() rests on
 * the other two: officialHost() gives the host to compare with, and lookAlike() supplies a more
 * telling message before the general one is used. Hosts are compared in lower case throughout.
 */
#include "features/browser/autofill/official_site.h"

#include <array>
#include <string_view>

#include "core/i18n.h"
#include "core/site_hosts.h"
#include "core/text.h"

namespace pelmora {
namespace {

// One row of the look-alike table. The word is searched in a lower-case host, so it must be lower
// case itself. The warning is only marked for translation here and translated when used; it needs
// exactly one %s. The path starts with "/" because it is joined straight to the host.
struct OfficialForm {
    std::string_view word;  // in the host of a look-alike
    const char* warning;    // the official host goes in
    const char* host;
    std::string_view path;
};

// Checked in this order: "arrival" alone means the Thai card, the one Pelmora fills.
constexpr std::array kForms{
    OfficialForm{"tdac", N_("This is not the official site. The official TDAC arrival card is free: open %s"),
                 hosts::kTdac, "/"},
    OfficialForm{"tm30", N_("This is not the official site. The official TM30 residence notification is free: open %s"),
                 hosts::kTm30, "/tm30/"},
    OfficialForm{"mdac", N_("This is not the official site. The official MDAC arrival card is free: open %s"),
                 hosts::kMalaysiaOnline, "/"},
    OfficialForm{"arrival", N_("This is not the official site. The official TDAC arrival card is free: open %s"),
                 hosts::kTdac, "/"},
};

// Pages on these hosts draw no look-alike warning, even when the host contains one of the words in
// kForms.
constexpr std::array kCatalogueHosts{hosts::kTm30,          hosts::kTdac,          hosts::kThaiEvisa,
                                     hosts::kThaiPrivilege, hosts::kThaiImmigration, hosts::kSingaporeIca,
                                     hosts::kSingaporeEservices, hosts::kMalaysiaOnline, hosts::kMalaysiaEvisa};

// Expects a host already in lower case and compares it whole, so a subdomain of a listed host does
// not count as listed.
bool isCatalogueHost(const std::string& host) {
    for (const char* h : kCatalogueHosts)
        if (host == lowerAscii(h)) return true;
    return false;
}

}  // namespace

// There is no default case, so a compiler can point out an enumerator added later without a host.
std::string OfficialSiteGuard::officialHost(SupportedSite site) {
    switch (site) {
        case SupportedSite::tdac: return lowerAscii(hosts::kTdac);
        case SupportedSite::tm30: return lowerAscii(hosts::kTm30);
        case SupportedSite::mdac: return lowerAscii(hosts::kMalaysiaOnline);
        case SupportedSite::sgac: return lowerAscii(hosts::kSingaporeEservices);
        case SupportedSite::genericVisa:
        case SupportedSite::unknown: break;
    }
    return {};
}

// The first row whose word occurs wins: a host containing both "mdac" and "arrival" gets the
// Malaysian message, as that row stands before the bare "arrival".
std::optional<SiteWarning> OfficialSiteGuard::lookAlike(const Url& page) {
    const std::string host = lowerAscii(page.host());
    if (host.empty() || isCatalogueHost(host)) return std::nullopt;
    for (const auto& form : kForms) {
        if (host.find(form.word) == std::string::npos) continue;
        return SiteWarning{formatText(_(form.warning), form.host),
                           "https://" + std::string(form.host) + std::string(form.path)};
    }
    return std::nullopt;
}

// The look-alike test comes before the host test, so such a page gets its own message. An unknown
// page, another host, or the right host over plain http all end at the general message.
std::optional<std::string> OfficialSiteGuard::refusal(SupportedSite site, const std::optional<Url>& page) {
    const std::string official = officialHost(site);
    if (official.empty()) return std::nullopt;
    if (page) {
        if (auto warning = lookAlike(*page)) return warning->message;
        if (lowerAscii(page->scheme()) == "https" && lowerAscii(page->host()) == official) return std::nullopt;
    }
    return formatText(_("Autofill runs only on the official site: open https://%s"), official.c_str());
}

}  // namespace pelmora
