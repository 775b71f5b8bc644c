/*
 * Checks how the autofill tells which form a page belongs to, and how it counts the outcome of a
 * fill. Addresses are parsed and handed to PageDetector::detect, which answers with a
 * SupportedSite; some sites are known by host and path together, others by a word in the host. The
 * later tests hold the text forms of those sites and the way FillRunResult splits its rows into
 * data and debug rows by their key. The detector rows rely on the text forms, since they compare
 * sites by siteName.
 */
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_models.h"
#include "features/browser/autofill/page_detector.h"

using namespace pelmora;

namespace {

struct DetectRow {
    const char* name;
    std::string address;
    SupportedSite expected;
};

void PrintTo(const DetectRow& r, std::ostream* os) { *os << r.name; }

class PageDetectorTest : public testing::TestWithParam<DetectRow> {};

TEST_P(PageDetectorTest, Classifies) {
    auto url = Url::parse(GetParam().address);
    // Every row's address has to parse, even "about:blank", which has no host; the sorting is left
    // to the detector.
    ASSERT_TRUE(url) << GetParam().address;
    // Compared by name so that a failure prints a word instead of an enum value. This works
    // because each site has a different name, as SupportedSiteNames checks.
    EXPECT_EQ(siteName(PageDetector::detect(*url)), siteName(GetParam().expected)) << GetParam().address;
}

std::string https(const char* host, const char* path) { return std::string("https://") + host + path; }

// Takes its argument by value and changes that copy, so the host constant stays as it is.
std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The rows also fix the order of the rules: tdac-visa.example.org fits two and must come out as
// tdac. That word counts only in the host, so visa.example.org/tdac/ is a visa page. TM30 needs
// "/tm30/" with both slashes somewhere in the path: "/app/tm30/step-2" fits, "/tm30" does not.
// Where c_str() is taken from a temporary string, that string lives until the end of the whole
// expression, and https() has built its own string by then.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PageDetectorTest,
    testing::Values(
        // The catalogue's start addresses.
        DetectRow{"Tm30Entry", https(hosts::kTm30, "/tm30/"), SupportedSite::tm30},
        DetectRow{"TdacEntry", https(hosts::kTdac, "/arrival-card"), SupportedSite::tdac},
        DetectRow{"ThaiEvisa", https(hosts::kThaiEvisa, "/"), SupportedSite::genericVisa},
        DetectRow{"ThaiPrivilege", https(hosts::kThaiPrivilege, "/"), SupportedSite::unknown},
        DetectRow{"ThaiImmigration", https(hosts::kThaiImmigration, "/"), SupportedSite::unknown},
        DetectRow{"SingaporeIca", https(hosts::kSingaporeIca, "/"), SupportedSite::unknown},
        DetectRow{"SgArrivalCard", https(hosts::kSingaporeEservices, "/sgarrivalcard/"), SupportedSite::sgac},
        DetectRow{"MalaysiaArrivalCard", https(hosts::kMalaysiaOnline, "/mdac/main"), SupportedSite::mdac},
        // The arrival cards need their own host and path: other services there are not theirs.
        DetectRow{"SgOtherService", https(hosts::kSingaporeEservices, "/visitor/"), SupportedSite::unknown},
        DetectRow{"MalaysiaOtherService", https(hosts::kMalaysiaOnline, "/eservices/"), SupportedSite::unknown},
        DetectRow{"MdacPathOnOtherHost", "https://example.org/mdac/main", SupportedSite::unknown},
        DetectRow{"SgacPathOnLookAlikeHost", "https://eservices.ica.gov.sg.example.org/sgarrivalcard/",
                  SupportedSite::unknown},
        DetectRow{"MalaysiaEvisa", https(hosts::kMalaysiaEvisa, "/"), SupportedSite::genericVisa},
        // The TM30 host needs the TM30 path; otherwise it falls through like any host.
        DetectRow{"Tm30HostRoot", https(hosts::kTm30, "/"), SupportedSite::unknown},
        DetectRow{"Tm30HostDeepPath", https(hosts::kTm30, "/app/tm30/step-2"), SupportedSite::tm30},
        DetectRow{"Tm30PathInCapitals", https(hosts::kTm30, "/TM30/"), SupportedSite::tm30},
        DetectRow{"Tm30HostInCapitals", https(upper(hosts::kTm30).c_str(), "/tm30/"), SupportedSite::tm30},
        DetectRow{"Tm30HostAsSubstring", https((std::string("www.") + hosts::kTm30).c_str(), "/tm30/x"),
                  SupportedSite::tm30},
        DetectRow{"Tm30PathWithoutTrailingSlash", https(hosts::kTm30, "/tm30"), SupportedSite::unknown},
        DetectRow{"Tm30PathOnOtherHost", "https://example.org/tm30/", SupportedSite::unknown},
        DetectRow{"TdacAnyPath", "https://tdac.example.org/whatever?q=1", SupportedSite::tdac},
        DetectRow{"TdacInCapitals", "https://TDAC.immigration.go.th/", SupportedSite::tdac},
        DetectRow{"TdacBeatsVisa", "https://tdac-visa.example.org/", SupportedSite::tdac},
        DetectRow{"VisaNotTdac", "https://visa.example.org/tdac/", SupportedSite::genericVisa},
        DetectRow{"NoHost", "about:blank", SupportedSite::unknown},
        DetectRow{"FileAddress", "file:///tmp/tdac/visa.html", SupportedSite::unknown}),
    [](const auto& info) { return std::string(info.param.name); });

// siteText is the siteName with "SupportedSite." in front, so renaming a site changes both forms.
TEST(SupportedSiteNames, NameAndTextForm) {
    EXPECT_EQ(siteName(SupportedSite::tm30), "tm30");
    EXPECT_EQ(siteName(SupportedSite::tdac), "tdac");
    EXPECT_EQ(siteName(SupportedSite::genericVisa), "genericVisa");
    EXPECT_EQ(siteName(SupportedSite::unknown), "unknown");
    EXPECT_EQ(siteName(SupportedSite::mdac), "mdac");
    EXPECT_EQ(siteName(SupportedSite::sgac), "sgac");
    EXPECT_EQ(siteText(SupportedSite::genericVisa), "SupportedSite.genericVisa");
}

// A run without rows is a valid result: both counts are zero and both lists are empty.
TEST(FillRunResultCounts, EmptyResult) {
    FillRunResult r{"tdac", {}};
    EXPECT_EQ(r.successCount(), 0);
    EXPECT_EQ(r.failCount(), 0);
    EXPECT_TRUE(r.dataResults().empty());
    EXPECT_TRUE(r.debugResults().empty());
}

// The key's prefix alone decides, not the success flag: both "_debug:" rows are marked true and
// still stay out of the count. That leaves passportNo, familyName and "_Debug:2" as the three
// successes and gender as the one failure. A row without a message, like familyName, counts as any
// other.
TEST(FillRunResultCounts, DebugRowsNeverCount) {
    FillRunResult r{"tdac",
                    {{"_debug:1", true, "tdac:start"},
                     {"passportNo", true, "filled"},
                     {"gender", false, "radio_not_found"},
                     {"_debug:fallback", true, "No JS debug rows."},
                     {"familyName", true, std::nullopt},
                     {"_Debug:2", true, "not a debug row: the prefix is case-sensitive"}}};
    EXPECT_EQ(r.successCount(), 3);
    EXPECT_EQ(r.failCount(), 1);
    // ASSERT, because the indexing below would run past the end of a shorter list. Both lists keep
    // the order of the run: "_Debug:2" is its sixth row and, with the two debug rows gone, the
    // fourth data row, at index 3.
    ASSERT_EQ(r.dataResults().size(), 4u);
    EXPECT_EQ(r.dataResults()[0].key, "passportNo");
    EXPECT_EQ(r.dataResults()[3].key, "_Debug:2");
    ASSERT_EQ(r.debugResults().size(), 2u);
    EXPECT_EQ(r.debugResults()[0].key, "_debug:1");
    EXPECT_EQ(r.debugResults()[1].key, "_debug:fallback");
}

}  // namespace
