/*
 * Pins down how addresses are split and how identifiers are formed. Each address goes through
 * Url::parse, which gives no value for text it cannot read, and the parts are then compared. An
 * empty host or origin is a valid answer for a file or a relative path, so it does not mean that
 * parsing failed.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/url.h"
#include "core/uuid.h"

using namespace pelmora;

TEST(Url, HostIsLowerCaseWithoutPort) {
    struct Row { const char* text; bool parses; const char* host; };
    for (auto r : std::vector<Row>{{"https://TDAC.Immigration.go.th:443/arrival-card", true, "tdac.immigration.go.th"},
                                   {"file:///tmp/x.html", true, ""},
                                   {"relative/path", true, ""},
                                   {"http://[bad", false, ""}}) {
        auto u = Url::parse(r.text);
        EXPECT_EQ(u.has_value(), r.parses) << r.text;
        // A row that must not parse has no value to read.
        if (u) {
            EXPECT_EQ(u->host(), r.host) << r.text;
            // Only the host is lowered; the text stays as it was given.
            EXPECT_EQ(u->text(), r.text);
        }
    }
}

// What a page's location.origin would read: logins are kept and filled per origin.
TEST(Url, OriginAsAPageSpellsIt) {
    struct Row { const char* text; const char* origin; };
    // A port is dropped only when it is the scheme's own: 443 goes with https but stays with http.
    for (auto r : std::vector<Row>{{"https://Portal.Example.test/login?x=1", "https://portal.example.test"},
                                   {"https://portal.example.test:443/login", "https://portal.example.test"},
                                   {"https://portal.example.test:8443/login", "https://portal.example.test:8443"},
                                   {"HTTP://portal.example.test:80/", "http://portal.example.test"},
                                   {"http://portal.example.test:443/", "http://portal.example.test:443"},
                                   {"https://[::1]:9000/", "https://[::1]:9000"},
                                   {"file:///tmp/login.html", ""},
                                   {"relative/login", ""}}) {
        auto u = Url::parse(r.text);
        ASSERT_TRUE(u) << r.text;
        EXPECT_EQ(u->origin(), r.origin) << r.text;
    }
}

TEST(Uuid, VersionAndVariantBitsAndUniqueness) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        auto u = makeUuidV4();
        ASSERT_EQ(u.size(), 36u);
        // Position 14 follows 8 + 1 + 4 + 1 characters and holds the version.
        EXPECT_EQ(u[14], '4');
        // Position 19 opens the fourth group. Its top two bits are 10, which leaves 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 200u);
}
