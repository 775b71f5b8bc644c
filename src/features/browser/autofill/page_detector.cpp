/*
 * Sorts a page address by lower-case host and path; the first test that matches wins.
 */
#include "features/browser/autofill/page_detector.h"

#include "core/site_hosts.h"
#include "core/text.h"

namespace pelmora {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

// The forms are tested before the bare word "visa", which would otherwise claim a form's page
// whose host contains it. A page on the Malaysian host without "/mdac/" in its path is not taken
// for that form and goes on to the later tests.
SupportedSite PageDetector::detect(const Url& url) {
    const std::string host = lowerAscii(url.host());
    const std::string path = lowerAscii(url.path());
    if (contains(host, lowerAscii(hosts::kTm30)) && contains(path, "/tm30/")) return SupportedSite::tm30;
    if (contains(host, "tdac")) return SupportedSite::tdac;
    if (host == lowerAscii(hosts::kMalaysiaOnline) && contains(path, "/mdac/")) return SupportedSite::mdac;
    if (host == lowerAscii(hosts::kSingaporeEservices) && contains(path, "/sgarrivalcard/")) return SupportedSite::sgac;
    if (contains(host, "visa")) return SupportedSite::genericVisa;
    return SupportedSite::unknown;
}

}  // namespace pelmora
