/*
 * Checks the two answers OfficialSiteGuard gives about an address. lookAlike returns a warning
 * when a host passes for an official form without being it, and refusal returns the message that
 * keeps an autofill from running, or nothing when it may run. The two are tied together: on a
 * look-alike host, refusal must give the same text as the warning, which is why both tests use
 * tdacWarning(). Expected texts and links are built from the hosts constants.
 */
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/autofill/official_site.h"

using namespace pelmora;

namespace {

// The default path matters: the TDAC and MDAC warnings link to the host with a closing slash.
std::string https(const char* host, const char* path = "/") { return std::string("https://") + host + path; }

struct LookAlikeRow {
    const char* name;
    std::string address;
    std::optional<SiteWarning> expected;
};

void PrintTo(const LookAlikeRow& r, std::ostream* os) { *os << r.name; }

class LookAlikeTest : public testing::TestWithParam<LookAlikeRow> {};

TEST_P(LookAlikeTest, Warns) {
    auto url = Url::parse(GetParam().address);
    // Stops the case here, since the next line dereferences the parsed address.
    ASSERT_TRUE(url);
    EXPECT_EQ(OfficialSiteGuard::lookAlike(*url), GetParam().expected);
}

// The message ends in the bare host, for reading, while the second value is the full address to
// open.
SiteWarning tdacWarning() {
    return {std::string("This is not the official site. The official TDAC arrival card is free: open ") + hosts::kTdac,
            https(hosts::kTdac)};
}

// Only the host counts: "arrival" in the path of example.org gives no warning, but in
// thailand-arrival-card.example it does, even without "tdac". The official name followed by
// ".example.net" is a different host and must warn, so finding the official name somewhere in the
// host is not enough. The TM30 warning links to "/tm30/", the other two to the root.
INSTANTIATE_TEST_SUITE_P(
    Hosts, LookAlikeTest,
    testing::Values(
        LookAlikeRow{"OfficialTdac", https(hosts::kTdac, "/arrival-card/"), std::nullopt},
        LookAlikeRow{"OfficialTm30", https(hosts::kTm30, "/tm30/"), std::nullopt},
        LookAlikeRow{"OfficialMdac", https(hosts::kMalaysiaOnline, "/mdac/main"), std::nullopt},
        LookAlikeRow{"OtherSite", "https://example.org/arrival-hall", std::nullopt},
        LookAlikeRow{"TdacWord", "https://tdac-thailand-online.example/", tdacWarning()},
        LookAlikeRow{"CapitalLetters", "https://TDAC.Thailand-Visa.example/", tdacWarning()},
        LookAlikeRow{"ArrivalWord", "https://thailand-arrival-card.example/", tdacWarning()},
        LookAlikeRow{"OfficialNameInsideAnother", https((std::string(hosts::kTdac) + ".example.net").c_str()),
                     tdacWarning()},
        LookAlikeRow{"Tm30Word", "https://tm30-online.example/",
                     SiteWarning{std::string("This is not the official site. The official TM30 residence notification "
                                             "is free: open ") + hosts::kTm30,
                                 https(hosts::kTm30, "/tm30/")}},
        LookAlikeRow{"MdacWord", "https://malaysia-mdac.example/",
                     SiteWarning{std::string("This is not the official site. The official MDAC arrival card is free: "
                                             "open ") + hosts::kMalaysiaOnline,
                                 https(hosts::kMalaysiaOnline)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OfficialSiteGuard, AFillRunsOnlyOverHttpsOnTheFormsOwnHost) {
    // The general refusal, expected for plain http, for another form's host and for no address at
    // all.
    const std::string tdacOnly = std::string("Autofill runs only on the official site: open https://") + hosts::kTdac;
    struct Row {
        SupportedSite site;
        std::optional<std::string> address;
        std::optional<std::string> refusal;
    };
    // The look-alike row shows the order of the reasons: its own warning comes before the general
    // refusal. For an unknown site there is no official host to hold the page to, so nothing is
    // refused.
    const std::vector<Row> rows{
        {SupportedSite::tdac, https(hosts::kTdac, "/arrival-card/"), std::nullopt},
        {SupportedSite::tm30, https(hosts::kTm30, "/tm30/"), std::nullopt},
        {SupportedSite::tdac, std::string("http://") + hosts::kTdac + "/", tdacOnly},
        {SupportedSite::tdac, https(hosts::kTm30, "/"), tdacOnly},  // official, but another form's
        {SupportedSite::tdac, std::nullopt, tdacOnly},
        {SupportedSite::tdac, "https://tdac-help.example/", tdacWarning().message},
        {SupportedSite::unknown, "https://example.org/", std::nullopt},
    };
    for (const auto& row : rows) {
        // No address is passed on as no Url. A row's address must be one that Url::parse accepts,
        // or the row would test the case without an address instead.
        const auto url = row.address ? Url::parse(*row.address) : std::nullopt;
        EXPECT_EQ(OfficialSiteGuard::refusal(row.site, url), row.refusal) << row.address.value_or("<none>");
    }
}

}  // namespace
