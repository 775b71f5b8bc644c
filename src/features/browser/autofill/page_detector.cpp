#include "features/browser/autofill/page_detector.h"

#include <glib.h>

#include "core/site_hosts.h"

namespace pelmora {
namespace {

std::string lower(const std::string& s) {
    char* l = g_ascii_strdown(s.c_str(), static_cast<gssize>(s.size()));
    std::string out(l);
    g_free(l);
    return out;
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

SupportedSite PageDetector::detect(const Url& url) {
    const std::string host = lower(url.host());
    const std::string path = lower(url.path());
    if (contains(host, lower(hosts::kTm30)) && contains(path, "/tm30/")) return SupportedSite::tm30;
    if (contains(host, "tdac")) return SupportedSite::tdac;
    if (contains(host, "visa")) return SupportedSite::genericVisa;
    return SupportedSite::unknown;
}

}  // namespace pelmora
