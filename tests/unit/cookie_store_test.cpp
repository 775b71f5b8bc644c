/*
 * Drives ProfileCookieStore against a fake key-value store and a fake cookie jar, and judges it by
 * their logs and contents. Saving reads the jar's cookies for a page address and stores them as a
 * sealed JSON array under a key made of profile id and host. Restoring opens that entry and sets
 * its cookies in the jar one by one; replacing does so for each host of a profile after emptying
 * the jar. Stored text is sealed, so tests open it with a helper before comparing, while entries
 * they plant as plain JSON are accepted too. Tasks do their work inside runTask, so each step has
 * finished before the next check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "features/browser/cookie_store.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/sealed_snapshots.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const char* kPage = "https://tdac.immigration.go.th/arrival-card/?step=2";
// The entry that saving kPage for profile "seed-1" produces: "cookies::", the profile id, "::" and
// the host. Tests that plant or read this entry must use that same profile and page.
const char* kKey = "cookies::seed-1::tdac.immigration.go.th";

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
constexpr std::int64_t kDayMs = 86'400'000;

// The tests keep hold of both fakes while the store uses them, so they can plant data and read
// logs from outside. Members are initialised in the order they are declared, so kv and jar must
// stay above store, whose initialiser uses them.
struct Fixture {
    std::shared_ptr<test::FakeKeyValueStore> kv = std::make_shared<test::FakeKeyValueStore>();
    std::shared_ptr<test::FakeCookieJar> jar = std::make_shared<test::FakeCookieJar>();
    ProfileCookieStore store{kv, jar, test::testVaultKey()};
    // The snapshot of kPage's host, opened.
    std::string snapshot() const {
        // Looked up with find because operator[] would add an entry to the fake store, even from
        // this const method, and a missing snapshot would no longer be told apart from a stored
        // one.
        auto it = kv->entries.find(kKey);
        return test::openedSnapshot(it == kv->entries.end() ? std::nullopt : std::optional(it->second), kKey);
    }
};

}  // namespace

TEST(ProfileCookieStore, SaveWritesTheSevenMembersInOrder) {
    Fixture f;
    // Has just a name and a value, so its unset domain, path and expiry must appear as JSON null
    // rather than be left out. The space and semicolon in the value must come through unchanged.
    Cookie session;
    session.name = "sid";
    session.value = "a b;c";
    Cookie lasting{.name = "lang", .value = "th", .domain = ".immigration.go.th", .path = "/arrival-card",
                   .expiresDateMs = 4102444800123, .isSecure = true, .isHttpOnly = true};
    f.jar->cookiesByUrl[kPage] = {session, lasting};
    test::runTask(f.store.saveFor("seed-1", kPage));
    // The log holds a single read: saving neither sets nor removes cookies in the jar.
    EXPECT_EQ(f.jar->log, std::vector<std::string>{std::string("getCookies ") + kPage});
    // An exact text comparison, so the order of members counts. A plain nlohmann::json object
    // sorts its keys and would put "domain" first, failing here. No further member may appear when
    // all text is valid UTF-8.
    EXPECT_EQ(f.snapshot(),
              R"([{"name":"sid","value":"a b;c","domain":null,"path":null,"expiresDate":null,"isSecure":false,"isHttpOnly":false},)"
              R"({"name":"lang","value":"th","domain":".immigration.go.th","path":"/arrival-card","expiresDate":4102444800123,"isSecure":true,"isHttpOnly":true}])");
}

TEST(ProfileCookieStore, SaveWithoutCookiesWritesAnEmptyArrayOverTheOldSnapshot) {
    Fixture f;
    // If saving skipped the write when the page has no cookies, this entry would stay and the next
    // restore would bring "old" back.
    f.kv->entries[kKey] = R"([{"name":"old","value":"1"}])";
    test::runTask(f.store.saveFor("seed-1", kPage));
    EXPECT_EQ(f.snapshot(), "[]");
}

TEST(ProfileCookieStore, KeyUsesTheLowerCaseHostWithoutPortPathOrQuery) {
    Fixture f;
    // Port 8443, the path, the query and the fragment all drop out, so pages of one host share one
    // snapshot however the address spells its letters.
    test::runTask(f.store.saveFor("3f2b1c4e-9d8a-4b7c-8e6f-0a1b2c3d4e5f", "https://Login.Example.GO.th:8443/a/b?c=d#e"));
    EXPECT_EQ(f.kv->writeLog, std::vector<std::string>{"cookies::3f2b1c4e-9d8a-4b7c-8e6f-0a1b2c3d4e5f::login.example.go.th"});
}

struct NoOpRow {
    const char* name;
    const char* profileId;
    const char* url;
};
class CookieStoreNoOp : public ::testing::TestWithParam<NoOpRow> {};

TEST_P(CookieStoreNoOp, NeitherOperationTouchesAnything) {
    Fixture f;
    // Bait for the rows whose address has no host: if the store built a key from a missing host,
    // it would find this entry and the jar's log would show a cookie being set.
    f.kv->entries["cookies::seed-1::"] = R"([{"name":"x","value":"1"}])";
    test::runTask(f.store.saveFor(GetParam().profileId, GetParam().url));
    test::runTask(f.store.restoreFor(GetParam().profileId, GetParam().url));
    EXPECT_TRUE(f.kv->writeLog.empty());
    EXPECT_TRUE(f.jar->log.empty());
}

// The last row opens an IPv6 bracket that is never closed, so it has no host that could be read.
// All rows must return quietly: an exception from runTask would fail the test.
INSTANTIATE_TEST_SUITE_P(Rows, CookieStoreNoOp,
                         ::testing::Values(NoOpRow{"EmptyProfileId", "", "https://tdac.immigration.go.th/"},
                                           NoOpRow{"FileAddress", "seed-1", "file:///tmp/page.html"},
                                           NoOpRow{"AboutBlank", "seed-1", "about:blank"},
                                           NoOpRow{"Unparsable", "seed-1", "http://[broken/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One snapshot element and the cookie it restores to (nothing: skipped).
struct DecodeRow {
    const char* name;
    const char* element;
    std::optional<Cookie> expected;
    // When true, the row's own expiry is not compared; the restored one must instead lie one day
    // after the time of the restore.
    bool fallbackExpiry = false;
};

class CookieDecoding : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(CookieDecoding, RestoresTheElementAsTheTableSays) {
    const auto& row = GetParam();
    Fixture f;
    // The element is planted as plain JSON in an array of one, so each row tests decoding alone,
    // without sealing.
    f.kv->entries[kKey] = std::string("[") + row.element + "]";
    // Reading the clock on both sides bounds the fallback expiry without a tolerance: if the
    // restore ran between 1000 and 1004, the result must lie between 86401000 and 86401004.
    std::int64_t before = nowMs();
    test::runTask(f.store.restoreFor("seed-1", kPage));
    std::int64_t after = nowMs();
    if (!row.expected) {
        EXPECT_TRUE(f.jar->setCookies.empty());
        return;
    }
    // An assertion that ends the test, because the next line indexes the first element.
    ASSERT_EQ(f.jar->setCookies.size(), 1u);
    const auto& [url, c] = f.jar->setCookies[0];
    const Cookie& e = *row.expected;
    EXPECT_EQ(url, kPage);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.value, e.value);
    EXPECT_EQ(c.domain, e.domain);
    EXPECT_EQ(c.path, e.path);
    EXPECT_EQ(c.isSecure, e.isSecure);
    EXPECT_EQ(c.isHttpOnly, e.isHttpOnly);
    // Holds for every row that restores: a cookie never reaches the jar without an expiry,
    // whatever the snapshot had in that place.
    ASSERT_TRUE(c.expiresDateMs.has_value());
    if (row.fallbackExpiry) {
        EXPECT_GE(*c.expiresDateMs, before + kDayMs);
        EXPECT_LE(*c.expiresDateMs, after + kDayMs);
    } else {
        EXPECT_EQ(c.expiresDateMs, e.expiresDateMs);
    }
}

// The decoding rules, row by row. An expiry counts when it is a whole JSON number, even a negative
// one; null, missing, fractional or quoted ones get the fallback. A missing or null path becomes
// "/", while a domain stays unset. Flags are true just for JSON true, so "true" in quotes and 1
// both give false. Other scalars in text members take their JSON spelling: 5 becomes "5" and true
// becomes "true". An element without a usable name is skipped without an error.
INSTANTIATE_TEST_SUITE_P(
    Rows, CookieDecoding,
    ::testing::Values(
        DecodeRow{"AllMembers",
                  R"({"name":"sid","value":"v","domain":".go.th","path":"/p","expiresDate":1700000000123,"isSecure":true,"isHttpOnly":true})",
                  Cookie{"sid", "v", ".go.th", "/p", 1700000000123, true, true}},
        DecodeRow{"NullExpiryGetsOneDayFromNow",
                  R"({"name":"sid","value":"v","domain":null,"path":null,"expiresDate":null,"isSecure":null,"isHttpOnly":null})",
                  Cookie{"sid", "v", std::nullopt, "/", {}, false, false}, true},
        DecodeRow{"PastExpiryKeptAsItIs", R"({"name":"old","value":"v","expiresDate":-5})",
                  Cookie{"old", "v", std::nullopt, "/", -5, false, false}},
        DecodeRow{"FractionExpiryGetsTheFallback", R"({"name":"f","value":"v","expiresDate":1700000000123.5})",
                  Cookie{"f", "v", std::nullopt, "/", {}, false, false}, true},
        DecodeRow{"StringExpiryGetsTheFallback", R"({"name":"s","value":"v","expiresDate":"1700000000123"})",
                  Cookie{"s", "v", std::nullopt, "/", {}, false, false}, true},
        DecodeRow{"MissingMembersGetDefaults", R"({"name":"bare"})",
                  Cookie{"bare", "", std::nullopt, "/", {}, false, false}, true},
        DecodeRow{"StringTrueIsNotSecure", R"({"name":"t","value":"v","expiresDate":1,"isSecure":"true","isHttpOnly":1})",
                  Cookie{"t", "v", std::nullopt, "/", 1, false, false}},
        DecodeRow{"NumericNameAndValueTakeTheirWrittenForm", R"({"name":5,"value":42,"domain":7,"path":true,"expiresDate":2})",
                  Cookie{"5", "42", "7", "true", 2, false, false}},
        DecodeRow{"EmptyNameIsSkipped", R"({"name":"","value":"v"})", std::nullopt},
        DecodeRow{"NullNameIsSkipped", R"({"name":null,"value":"v"})", std::nullopt},
        DecodeRow{"MissingNameIsSkipped", R"({"value":"v"})", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCookieStore, RestoreSetsCookiesInSnapshotOrderUnderThePageAddress) {
    Fixture f;
    // The names are deliberately out of alphabetical order, so sorting would show up. The nameless
    // second element must not stop those after it, and none has an expiry, so all use the
    // fallback.
    f.kv->entries[kKey] = R"([{"name":"b","value":"2"},{"name":"","value":"skip"},{"name":"a","value":"1"},{"name":"c"}])";
    test::runTask(f.store.restoreFor("seed-1", kPage));
    EXPECT_EQ(f.jar->log, (std::vector<std::string>{"setCookie b", "setCookie a", "setCookie c"}));
    // One fallback for the whole call.
    EXPECT_EQ(f.jar->setCookies[0].second.expiresDateMs, f.jar->setCookies[2].second.expiresDateMs);
}

TEST(ProfileCookieStore, RestoreWithoutSnapshotDoesNothing) {
    for (auto stored : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        // Made anew in each pass, so neither the planted entry nor the log carries over from the
        // previous one.
        Fixture f;
        if (stored) f.kv->entries[kKey] = *stored;
        test::runTask(f.store.restoreFor("seed-1", kPage));
        EXPECT_TRUE(f.jar->log.empty());
    }
}

struct BadSnapshotRow {
    const char* name;
    const char* snapshot;
    // How many cookies the jar has already received when the restore throws.
    std::size_t setBeforeFailure;
};
class CookieBadSnapshot : public ::testing::TestWithParam<BadSnapshotRow> {};

TEST_P(CookieBadSnapshot, RestoreFailsAndKeepsWhatItSetBefore) {
    Fixture f;
    f.kv->entries[kKey] = GetParam().snapshot;
    EXPECT_ANY_THROW(test::runTask(f.store.restoreFor("seed-1", kPage)));
    // Cookies are set while the array is being walked and are not taken back on failure. In the
    // last row "a" is set, the bare string "b" throws and "c" is never reached, giving 1. The
    // other rows fail before any element, giving 0.
    EXPECT_EQ(f.jar->setCookies.size(), GetParam().setBeforeFailure);
}

// StringAtTop is a JSON string whose content looks like an array; it must be refused, not parsed a
// second time.
INSTANTIATE_TEST_SUITE_P(Rows, CookieBadSnapshot,
                         ::testing::Values(BadSnapshotRow{"NotJson", "[{\"name\":", 0},
                                           BadSnapshotRow{"ObjectAtTop", R"({"name":"a","value":"1"})", 0},
                                           BadSnapshotRow{"StringAtTop", R"("[]")", 0},
                                           BadSnapshotRow{"NonObjectAfterAGoodOne",
                                                          R"([{"name":"a","value":"1"},"b",{"name":"c"}])", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCookieStore, FailuresOfTheCookieJarOrStorePassToTheCaller) {
    Fixture f;
    f.kv->entries[kKey] = R"([{"name":"kept"}])";
    f.jar->fail = true;
    EXPECT_THROW(test::runTask(f.store.saveFor("seed-1", kPage)), std::runtime_error);
    // The jar is read before anything is written, so a failed read leaves the earlier snapshot
    // exactly as it was.
    EXPECT_EQ(f.kv->entries[kKey], R"([{"name":"kept"}])");
    EXPECT_THROW(test::runTask(f.store.restoreFor("seed-1", kPage)), std::runtime_error);

    // A new fixture with a working jar, so that the errors below can come just from the store.
    // Reads start failing after the save, which leaves the write as the cause of the first error.
    Fixture g;
    g.kv->failWrites = true;
    EXPECT_THROW(test::runTask(g.store.saveFor("seed-1", kPage)), std::runtime_error);
    g.kv->failReads = true;
    EXPECT_THROW(test::runTask(g.store.restoreFor("seed-1", kPage)), std::runtime_error);
}

TEST(ProfileCookieStore, WithoutACookieJarThereIsNothingToKeep) {
    auto kv = std::make_shared<test::FakeKeyValueStore>();
    kv->entries[kKey] = R"([{"name":"sid","value":"1"}])";
    // A null jar is allowed: both calls must finish without throwing, and saving must not replace
    // the existing entry with an empty array.
    ProfileCookieStore store(kv, nullptr, test::testVaultKey());
    test::runTask(store.saveFor("seed-1", kPage));
    test::runTask(store.restoreFor("seed-1", kPage));
    EXPECT_TRUE(kv->writeLog.empty());
    EXPECT_EQ(kv->entries[kKey], R"([{"name":"sid","value":"1"}])");
}

// Servers may send bytes that are not UTF-8; JSON text cannot hold them as they are.
struct CookieBytesRow {
    const char* name;
    Cookie cookie;
};

class CookieOfAnyBytes : public ::testing::TestWithParam<CookieBytesRow> {};

// A full round trip through the stored form. Each row sets a path and an expiry, because restoring
// fills those in when they are absent and the comparison with the original would then fail.
TEST_P(CookieOfAnyBytes, SavesAndRestoresExactly) {
    Fixture f;
    const Cookie& original = GetParam().cookie;
    f.jar->cookiesByUrl[kPage] = {original};
    test::runTask(f.store.saveFor("seed-1", kPage));
    // json::accept refuses strings that are not valid UTF-8, so this fails if raw bytes are
    // written into the snapshot.
    ASSERT_TRUE(json::accept(f.snapshot())) << f.snapshot();
    test::runTask(f.store.restoreFor("seed-1", kPage));
    ASSERT_EQ(f.jar->setCookies.size(), 1u);
    const Cookie& back = f.jar->setCookies[0].second;
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.value, original.value);
    EXPECT_EQ(back.domain, original.domain);
    EXPECT_EQ(back.path, original.path);
    EXPECT_EQ(back.expiresDateMs, original.expiresDateMs);
}

// The bytes are invalid in different ways: \xe9 starts a three-byte UTF-8 sequence that never
// follows, \xff can never occur, and \xc3 lacks its second byte. The last row is valid UTF-8 and
// must survive as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, CookieOfAnyBytes,
    ::testing::Values(
        CookieBytesRow{"Latin1Value", {.name = "sid", .value = "caf\xe9", .domain = ".example.go.th", .path = "/",
                                       .expiresDateMs = 4102444800000}},
        CookieBytesRow{"RandomBytesValue", {.name = "tok", .value = std::string("\xff\xfe\x80 \x01\x7f", 6),
                                            .domain = "tdac.immigration.go.th", .path = "/a", .expiresDateMs = 1}},
        CookieBytesRow{"BytesInEveryTextMember", {.name = "n\xc3", .value = "v\xc3", .domain = "d\xc3", .path = "/\xc3",
                                                  .expiresDateMs = 2}},
        CookieBytesRow{"Utf8ValueStaysAsItWas", {.name = "lang", .value = "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2",
                                                 .domain = std::nullopt, .path = "/", .expiresDateMs = 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCookieStore, AValueOfOtherBytesKeepsTheSevenMembersFirstAndReadable) {
    Fixture f;
    f.jar->cookiesByUrl[kPage] = {Cookie{.name = "sid", .value = "caf\xe9", .domain = std::nullopt, .path = "/", .expiresDateMs = 5}};
    test::runTask(f.store.saveFor("seed-1", kPage));
    // The byte \xe9 cannot stand in JSON text, so "value" shows the replacement character U+FFFD
    // (\xef\xbf\xbd) in its place, while "valueBase64" carries the exact bytes: Y2Fm is "caf" and
    // 6Q== is \xe9. The extra member comes last and just for the text that needs it; name and path
    // get none.
    EXPECT_EQ(f.snapshot(),
              "[{\"name\":\"sid\",\"value\":\"caf\xef\xbf\xbd\",\"domain\":null,\"path\":\"/\",\"expiresDate\":5,"
              "\"isSecure\":false,\"isHttpOnly\":false,\"valueBase64\":\"Y2Fm6Q==\"}]");
}

TEST(ProfileCookieStore, ReplaceAllEmptiesTheJarThenRestoresEveryHostOfTheProfile) {
    Fixture f;
    f.kv->entries["cookies::b::a.example"] = R"([{"name":"a","value":"1"}])";
    f.kv->entries["cookies::b::c.example"] = R"([{"name":"c","value":"3"}])";
    // Profile "bb" begins with "b", so matching keys on "cookies::b" without the closing "::"
    // would wrongly restore this one.
    f.kv->entries["cookies::bb::b.example"] = R"([{"name":"other","value":"2"}])";
    f.kv->entries["cookies::seed-1::a.example"] = R"([{"name":"previous","value":"0"}])";
    auto failed = test::runTask(f.store.replaceAllWith("b"));
    EXPECT_TRUE(failed.empty());
    // The jar must be emptied first; doing it later would delete the cookies just restored.
    EXPECT_EQ(f.jar->log, (std::vector<std::string>{"removeAllCookies", "setCookie a", "setCookie c"}));
    ASSERT_EQ(f.jar->setCookies.size(), 2u);
    // A key holds the host but no page address, so cookies are set under the root of that host
    // over https.
    EXPECT_EQ(f.jar->setCookies[0].first, "https://a.example/");
    EXPECT_EQ(f.jar->setCookies[1].first, "https://c.example/");
}

TEST(ProfileCookieStore, ReplaceAllRestoresTheOtherHostsPastABrokenSnapshot) {
    Fixture f;
    f.kv->entries["cookies::b::a.example"] = "not json";
    f.kv->entries["cookies::b::c.example"] = R"([{"name":"c","value":"3"}])";
    auto failed = test::runTask(f.store.replaceAllWith("b"));
    // A broken snapshot is reported by host name in the result instead of thrown, so one bad entry
    // does not cost the profile its other logins.
    EXPECT_EQ(failed, std::vector<std::string>{"a.example"});
    EXPECT_EQ(f.jar->log, (std::vector<std::string>{"removeAllCookies", "setCookie c"}));
}

// A stored snapshot that is not one this key sealed for this profile and host.
struct UnopenableRow {
    const char* name;
    // Receives the text this fixture's own save stored and returns what to put in its place; rows
    // that build their text elsewhere ignore the argument.
    std::function<std::string(const std::string& sealedHere)> stored;
};

class CookieSnapshotUnopenable : public ::testing::TestWithParam<UnopenableRow> {};

TEST_P(CookieSnapshotUnopenable, RestoreFailsWithoutSettingOrQuotingAnything) {
    Fixture f;
    f.jar->cookiesByUrl[kPage] = {Cookie{.name = "sid", .value = "secret-token", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
    test::runTask(f.store.saveFor("seed-1", kPage));
    f.kv->entries[kKey] = GetParam().stored(f.kv->entries[kKey]);
    f.jar->log.clear();
    try {
        test::runTask(f.store.restoreFor("seed-1", kPage));
        // Reached when the restore returns normally. Without it, a store that silently ignored
        // such a snapshot would pass, since the jar would be empty then too.
        ADD_FAILURE() << "restored";
    } catch (const std::runtime_error& e) {
        // Error text can end up in logs or on screen, so it must not carry a cookie's value.
        EXPECT_EQ(std::string(e.what()).find("secret-token"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(f.jar->setCookies.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CookieSnapshotUnopenable,
    ::testing::Values(
        UnopenableRow{"SealedWithAnotherKey",
                      [](const std::string&) {
                          auto kv = std::make_shared<test::FakeKeyValueStore>();
                          auto jar = std::make_shared<test::FakeCookieJar>();
                          jar->cookiesByUrl[kPage] = {Cookie{.name = "sid", .value = "secret-token", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
                          // Profile, page and cookie match the fixture's, so the new key is the
                          // one difference that can make the restore fail.
                          ProfileCookieStore elsewhere(kv, jar, std::make_shared<const VaultKey>(VaultFile::newKey()));
                          test::runTask(elsewhere.saveFor("seed-1", kPage));
                          return kv->entries[kKey];
                      }},
        UnopenableRow{"MovedFromAnotherProfile",
                      [](const std::string&) {
                          auto kv = std::make_shared<test::FakeKeyValueStore>();
                          auto jar = std::make_shared<test::FakeCookieJar>();
                          jar->cookiesByUrl[kPage] = {Cookie{.name = "sid", .value = "secret-token", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
                          // Same key and same host, but saved for another profile. The restore
                          // fails just if the sealed text is tied to the entry it was saved under,
                          // so a snapshot cannot be copied from one profile to another.
                          ProfileCookieStore same(kv, jar, test::testVaultKey());
                          test::runTask(same.saveFor("other-profile", kPage));
                          return kv->entries["cookies::other-profile::tdac.immigration.go.th"];
                      }},
        UnopenableRow{"OneByteChanged",
                      [](const std::string& sealed) {
                          // Inside the base64 text, where every bit of a character counts.
                          std::string changed = sealed;
                          // Index 20 lies well past an eight-character mark such as "sealed1:".
                          // The choice between two letters guarantees a real change: an 'A'
                          // becomes 'B', and anything else becomes 'A'.
                          changed[20] = changed[20] == 'A' ? 'B' : 'A';
                          return changed;
                      }},
        UnopenableRow{"CutShort", [](const std::string& sealed) { return sealed.substr(0, 20); }},
        UnopenableRow{"MarkOnly", [](const std::string&) { return std::string("sealed1:"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCookieStore, SnapshotsInClearAreSealedInPlaceAndStillRestore) {
    Fixture f;
    const std::string otherKey = "cookies::traveller-2::portal.example.go.th";
    f.kv->entries[kKey] = R"([{"name":"sid","value":"clear-token-1"}])";
    f.kv->entries[otherKey] = R"([{"name":"auth","value":"clear-token-2"}])";
    // This entry and the next must come through untouched: one has no snapshot to seal, the other
    // lies outside the "cookies::" keys. The two above differ in profile and host, so a single
    // call has to cover every profile.
    f.kv->entries["cookies::seed-1::empty.example"] = "";
    f.kv->entries["launcher.default.site"] = "https://tdac.immigration.go.th/";
    test::runTask(f.store.sealClearSnapshots());

    EXPECT_EQ(test::openedSnapshot(f.kv->entries[kKey], kKey), R"([{"name":"sid","value":"clear-token-1"}])");
    EXPECT_EQ(test::openedSnapshot(f.kv->entries[otherKey], otherKey), R"([{"name":"auth","value":"clear-token-2"}])");
    EXPECT_EQ(f.kv->entries["cookies::seed-1::empty.example"], "");
    EXPECT_EQ(f.kv->entries["launcher.default.site"], "https://tdac.immigration.go.th/");
    // Sealed ones are left as they are.
    const std::string sealed = f.kv->entries[kKey];
    // Drops the writes of the first pass, so that anything logged from here on comes from the
    // second.
    f.kv->writeLog.clear();
    test::runTask(f.store.sealClearSnapshots());
    EXPECT_TRUE(f.kv->writeLog.empty());
    EXPECT_EQ(f.kv->entries[kKey], sealed);

    test::runTask(f.store.restoreFor("seed-1", kPage));
    ASSERT_EQ(f.jar->setCookies.size(), 1u);
    EXPECT_EQ(f.jar->setCookies[0].second.value, "clear-token-1");
}

TEST(ProfileCookieStore, WithoutAKeySnapshotsLastTheRunAndNeverReachTheStore) {
    auto kv = std::make_shared<test::FakeKeyValueStore>();
    // Left by an earlier run. Its cookie name differs from the one saved below, so the jar's log
    // tells which source a restore used.
    kv->entries[kKey] = R"([{"name":"earlier","value":"from-disk"}])";
    auto jar = std::make_shared<test::FakeCookieJar>();
    jar->cookiesByUrl[kPage] = {Cookie{.name = "sid", .value = "this-run", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
    // A null key makes the store keep snapshots in its own memory, so what it saves is gone once
    // this object is destroyed.
    ProfileCookieStore store(kv, jar, nullptr);
    EXPECT_TRUE(store.sessionOnly());

    test::runTask(store.saveFor("seed-1", kPage));
    test::runTask(store.sealClearSnapshots());
    auto failed = test::runTask(store.replaceAllWith("seed-1"));
    EXPECT_TRUE(failed.empty());
    // The cookie saved in this run comes back from memory, and "earlier" is not set although its
    // entry belongs to the same profile.
    EXPECT_EQ(jar->log, (std::vector<std::string>{std::string("getCookies ") + kPage, "removeAllCookies", "setCookie sid"}));
    EXPECT_EQ(jar->setCookies[0].second.value, "this-run");
    EXPECT_TRUE(kv->writeLog.empty());
    EXPECT_EQ(kv->opens, 0);
}
