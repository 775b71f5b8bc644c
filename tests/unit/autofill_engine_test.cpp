/*
 * Runs the autofill engine against a fake web view that logs the calls it receives and answers
 * with rows chosen by the test. Most engine tests go through `fillOn`, which drives one fill to
 * its end; callbacks on the fake capture the script text, and `inputOf` turns its JSON part back
 * into data. Control is followed from the address check, through script assembly and the async
 * call, to the plain evaluation used when that call fails. The guard table gives the web view and
 * the screen different addresses, and the decode table feeds raw script results straight to the
 * decoder, without an engine.
 */
#include <gtest/gtest.h>

#include "core/embedded.h"
#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/browser/autofill/fill_result_decoder.h"
#include "features/browser/autofill/fill_script.h"
#include "features/browser/autofill/mappings/tdac_mapping.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const std::string kTdacPage = std::string("https://") + hosts::kTdac + "/arrival-card/";
const std::string kTm30Page = std::string("https://") + hosts::kTm30 + "/tm30/";
// The checks compare this text byte for byte, and the input JSON begins right after it. It starts
// with spaces, not a line break, which matters when "return " is put in front: JavaScript ends a
// bare `return` at a line break, and the promise would be lost.
const std::string kPrefix = "      (async () => {\n        const input = ";

// The web view shows `page` unless the test set another address.
FillRunResult fillOn(std::shared_ptr<test::FakeWebViewController> web, const std::string& page, bool debug,
                     PassportProfile profile = seedProfile()) {
    // The same address goes to the web view and to the engine, so the two agree in tests that use
    // this helper. A test may set `web->url` first to break that agreement.
    if (!web->url) web->url = page;
    AutofillEngine engine;
    return test::runTask(engine.fill(web, debug, std::move(profile), *Url::parse(page)));
}

// The JSON input carried by an assembled script.
json inputOf(const std::string& script) {
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. With a wrong prefix
    // the failure is recorded and the code below still runs on whatever text follows.
    EXPECT_EQ(script.rfind(kPrefix, 0), 0u);
    auto rest = script.substr(kPrefix.size());
    // The body starts with ";" right after the JSON text.
    auto end = rest.find(";\n");
    // Cutting at the first ";\n" is exact: JSON text holds a line break inside a string only as an
    // escape, so no profile value can contain this pair and end the text early.
    return json::parse(rest.substr(0, end));
}

TEST(AutofillEngine, OtherPagesRunNothing) {
    // The first row shows that a site can have a name of its own and still have nothing to fill.
    // Debug is on, the mode in which an empty result would otherwise gain a fallback row.
    for (auto [page, site] : std::vector<std::pair<std::string, std::string>>{
             {"https://www.thaievisa.go.th/", "genericVisa"}, {"https://example.org/", "unknown"},
             {"about:blank", "unknown"}}) {
        auto web = std::make_shared<test::FakeWebViewController>();
        auto r = fillOn(web, page, true);
        EXPECT_EQ(r.site, site) << page;
        EXPECT_TRUE(r.results.empty()) << page;  // no fallback row either: nothing ran
        EXPECT_TRUE(web->log.empty()) << page;
    }
}

TEST(AutofillEngine, AssemblesTheTdacScriptAndCallsItAsync) {
    auto web = std::make_shared<test::FakeWebViewController>();
    std::string body;
    // The callback plays the page: it keeps the text it was given and returns one result row. In
    // the nested braces, a list made up of pairs that start with a string becomes a JSON object,
    // so the value is an array holding one object.
    web->onAsyncCall = [&](const std::string& b) {
        body = b;
        return json::array({{{"key", "passportNo"}, {"ok", true}, {"note", "filled"}}});
    };
    auto r = fillOn(web, kTdacPage, false);
    EXPECT_EQ(web->log, std::vector<std::string>{"callAsync"});  // default world
    // ASSERT, since the cuts below count characters from this exact start.
    ASSERT_EQ(body.rfind("return " + kPrefix + "{\"values\":", 0), 0u);
    // Takes off the wrapper of the async call: 7 characters of "return " in front and 1 of ";" at
    // the end, 8 in total. What is left must equal the assembled script.
    const std::string script = body.substr(7, body.size() - 8);
    EXPECT_EQ(body.back(), ';');
    EXPECT_EQ(script, FillScript::assemble(FillScript::input(TdacFieldMapping::values(seedProfile()),
                                                             TdacFieldMapping::selectors(), TdacFieldMapping::labels(),
                                                             false, hosts::kTdac,
                                                             TdacFieldMapping::choices(seedProfile())),
                                           embeddedFile(kTdacFillScriptPath)));
    // The embedded file must end the script unchanged; the input goes in front of it and nothing
    // is substituted inside it.
    const std::string tdacBody(embeddedFile(kTdacFillScriptPath));
    EXPECT_EQ(script.substr(script.size() - tdacBody.size()), tdacBody);
    auto in = inputOf(script);
    EXPECT_EQ(in["values"]["passportNo"], "KT5092714");
    EXPECT_EQ(in["labels"]["gender"][0], "Gender");
    EXPECT_EQ(in["debug"], false);
    EXPECT_EQ(in["officialHost"], hosts::kTdac);
    EXPECT_EQ(r.site, "tdac");
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0], (FillFieldResult{"passportNo", true, "filled"}));
}

TEST(AutofillEngine, InputMembersInOrderAndTm30ScriptForTm30Pages) {
    auto web = std::make_shared<test::FakeWebViewController>();
    std::string body;
    web->onAsyncCall = [&](const std::string& b) {
        body = b;
        return json::array();
    };
    auto r = fillOn(web, kTm30Page, true);
    EXPECT_EQ(r.site, "tm30");
    const std::string script = body.substr(7, body.size() - 8);
    const std::string tm30Body(embeddedFile(kTm30FillScriptPath));
    EXPECT_EQ(script.substr(script.size() - tm30Body.size()), tm30Body);
    // Key order is visible in the text itself.
    const auto at = [&](const std::string& s) { return script.find(s); };
    // Order has to be checked in the text, because `nlohmann::json` sorts object members by key
    // when it parses. The comparisons form a chain: values, selectors, labels, debug with
    // officialHost, then choices.
    EXPECT_LT(at("{\"values\":{\"passportNo\":"), at("\"selectors\":{\"passportNo\":"));
    EXPECT_LT(at("\"selectors\":"), at("\"labels\":{\"passportNo\":[\"Passport No.\""));
    EXPECT_LT(at("\"labels\":"), at("\"debug\":true,\"officialHost\":\"" + std::string(hosts::kTm30) + "\""));
    EXPECT_LT(at("\"officialHost\":"), at("\"choices\":{\"nationality\":[\"CHN\",\"China\",\"CHINESE\""));
    // Thai labels travel as UTF-8, not as escapes.
    EXPECT_NE(at("\"Birth Date\",\"วัน เดือน ปีเกิด\""), std::string::npos);
}

TEST(AutofillEngine, ProfileTextCannotEscapeTheLiteral) {
    auto web = std::make_shared<test::FakeWebViewController>();
    std::string body;
    web->onAsyncCall = [&](const std::string& b) {
        body = b;
        return json::array();
    };
    PassportProfile p = seedProfile();
    // Put in raw, the first quote would close the string, "};" would end the object and the
    // statement, and `alert(1)` would run as code. Escaped, the quotes stay data and parsing gives
    // back the same name.
    p.lastName = "X\"}; alert(1); ({\"";
    fillOn(web, kTdacPage, false, p);
    // Here just "return " is cut off. The ";" at the end may stay, since `inputOf` stops at the
    // ";\n" after the JSON. The semicolons inside the name are followed by a space or a quote's
    // text, not by a line break.
    EXPECT_EQ(inputOf(body.substr(7))["values"]["familyName"], p.lastName);
}

// The assembled script is prefix, JSON and body joined, so the body has to finish what the prefix
// began. Its leading ";\n" ends the `const input =` statement, and its "})();" closes the async
// function and calls it.
TEST(FillScriptBodies, FollowTheBodyContract) {
    for (auto path : {kTdacFillScriptPath, kTm30FillScriptPath}) {
        const std::string b(embeddedFile(path));
        EXPECT_EQ(b.rfind(";\n", 0), 0u) << path;
        // Guards the subtraction below, which would wrap around for a shorter text. The tail is 10
        // characters: 5 of "})();", 1 line break and 4 spaces.
        ASSERT_GE(b.size(), 10u);
        EXPECT_EQ(b.substr(b.size() - 10), "})();\n    ") << path;
    }
}

TEST(AutofillEngine, FallsBackToPlainEvaluationWhenTheAsyncCallFails) {
    auto web = std::make_shared<test::FakeWebViewController>();
    web->failOn = "callAsync";
    std::string evaluated;
    web->onEvaluate = [&](const std::string& s) {
        evaluated = s;
        // Plain evaluation does not wait for the promise, so no rows come back even if the script
        // fills the page. The debug row then reports an object with 0 rows.
        return json::object();  // what a promise turns into
    };
    auto r = fillOn(web, kTdacPage, true);
    EXPECT_EQ(web->log, (std::vector<std::string>{"callAsync", "evaluate"}));
    EXPECT_EQ(evaluated.rfind(kPrefix, 0), 0u);
    EXPECT_EQ(evaluated.substr(evaluated.size() - 4), "    ");  // no "return", no ";"
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0], (FillFieldResult{"_debug:fallback", true, "No JS debug rows. rawType=object, rows=0"}));
}

TEST(AutofillEngine, AnErrorOfThePlainEvaluationEndsTheRun) {
    auto web = std::make_shared<test::FakeWebViewController>();
    web->failOn = "e";  // "evaluate" only; "callAsync" starts with "c"
    // `failOn` holds one pattern and is taken up by "evaluate", so the async call is made to fail
    // through its callback. The first error is absorbed by the fallback; the second has nothing
    // behind it and reaches the caller.
    web->onAsyncCall = [](const std::string&) -> ScriptValue { throw std::runtime_error("async call failed"); };
    web->url = kTdacPage;
    AutofillEngine engine;
    EXPECT_THROW(test::runTask(engine.fill(web, false, seedProfile(), *Url::parse(kTdacPage))), std::runtime_error);
}

// ---- Only the official site ----

struct GuardRow {
    // Becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores.
    const char* name;
    std::optional<std::string> shown;  // what the web view reports now
    std::string screenAddress;         // what the screen last saw
    // The expected site comes from the address the web view shows, if there is one, and from the
    // screen's address otherwise. "ScreenBehindTheWebView" therefore gives "unknown" although the
    // screen holds the TDAC page, while "NoDocument" gives "tdac".
    std::string site;
    std::optional<std::string> refusal;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const GuardRow& r, std::ostream* os) { *os << r.name; }

class AutofillGuard : public testing::TestWithParam<GuardRow> {};

// Refused runs call no script at all.
TEST_P(AutofillGuard, RefusesWithoutRunningAScript) {
    const auto& row = GetParam();
    auto web = std::make_shared<test::FakeWebViewController>();
    web->url = row.shown;
    // The engine is called directly because `fillOn` would fill in a missing address and so undo
    // the "NoDocument" row.
    AutofillEngine engine;
    auto r = test::runTask(engine.fill(web, true, seedProfile(), *Url::parse(row.screenAddress)));
    EXPECT_EQ(r.site, row.site);
    EXPECT_EQ(r.refusal, row.refusal);
    // Debug is on here, so this also shows that a refusal gets no fallback row.
    EXPECT_TRUE(r.results.empty());
    EXPECT_TRUE(web->log.empty());
}

const std::string kTdacFree = std::string("This is not the official site. The official TDAC arrival card is free: open ") +
                              hosts::kTdac;

// Two wordings are expected. A foreign host is told that it is not the official site; the official
// host over plain http, or no document at all, is told where autofill runs, since the first
// wording would be untrue there. The host has to match as a whole: the official name followed by
// ".example.com" is refused. The wording is chosen apart from the site name, so a page whose site
// is "unknown" can still be pointed to the TDAC or MDAC form.
INSTANTIATE_TEST_SUITE_P(
    Pages, AutofillGuard,
    testing::Values(
        GuardRow{"LookAlikeHost", "https://tdac-thailand-online.example/apply", kTdacPage, "tdac", kTdacFree},
        GuardRow{"OfficialHostAsASubdomainOfAnother", std::string("https://") + hosts::kTdac + ".example.com/",
                 kTdacPage, "tdac", kTdacFree},
        GuardRow{"PlainHttp", std::string("http://") + hosts::kTdac + "/arrival-card/", kTdacPage, "tdac",
                 std::string("Autofill runs only on the official site: open https://") + hosts::kTdac},
        GuardRow{"Tm30LookAlike", std::string("https://") + hosts::kTm30 + ".help-desk.example/tm30/", kTm30Page,
                 "tm30",
                 std::string("This is not the official site. The official TM30 residence notification is free: open ") +
                     hosts::kTm30},
        // The screen still shows the official address; the web view already holds another page.
        GuardRow{"ScreenBehindTheWebView", "https://thai-arrival-card.example/form", kTdacPage, "unknown", kTdacFree},
        GuardRow{"MalaysianLookAlike", "https://mdac-malaysia.example/", kTdacPage, "unknown",
                 std::string("This is not the official site. The official MDAC arrival card is free: open ") +
                     hosts::kMalaysiaOnline},
        GuardRow{"NoDocument", std::nullopt, kTdacPage, "tdac",
                 std::string("Autofill runs only on the official site: open https://") + hosts::kTdac}),
    [](const auto& info) { return std::string(info.param.name); });

// The script checks its document's own location and touches nothing elsewhere.
TEST(AutofillEngine, AScriptThatFindsItselfElsewhereIsARefusal) {
    auto web = std::make_shared<test::FakeWebViewController>();
    // The address check before the run passes, as both addresses are official; the script itself
    // then reports another origin. The "_refused" row becomes the refusal text and must not show
    // up among the field results.
    web->onAsyncCall = [](const std::string&) {
        return json::array({{{"key", "_refused"}, {"ok", false}, {"note", "https://tdac-visa-fast.example"}}});
    };
    auto r = fillOn(web, kTdacPage, true);
    EXPECT_EQ(r.site, "tdac");
    EXPECT_EQ(r.refusal, kTdacFree);
    EXPECT_TRUE(r.results.empty());
}

// ---- Decoding of what the script returned ----

struct DecodeRow {
    const char* name;
    // Empty means that the script returned nothing, which is a different value from JSON null. In
    // debug mode both are reported as rawType=null.
    ScriptValue raw;
    bool debug;
    std::vector<FillFieldResult> expected;
};

void PrintTo(const DecodeRow& r, std::ostream* os) { *os << r.name; }

class DecodeTest : public testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeTest, Rows) {
    auto r = FillResultDecoder::decode(GetParam().raw, "tdac", GetParam().debug);
    EXPECT_EQ(r.site, "tdac");
    // The sizes must match before the loop, which indexes both lists with the same `i`.
    ASSERT_EQ(r.results.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < r.results.size(); ++i) {
        EXPECT_EQ(r.results[i].key, GetParam().expected[i].key) << i;
        EXPECT_EQ(r.results[i].ok, GetParam().expected[i].ok) << i;
        EXPECT_EQ(r.results[i].note, GetParam().expected[i].note) << i;
    }
}

json rows(const char* text) { return json::parse(text); }

// A repeated key keeps its first place and takes the later row's content, so passportNo stays
// ahead of gender but ends as "filled". In the row with key 7, numbers turn into text and the
// other seven elements are dropped for lacking a usable key or not being objects. The fallback's
// `rows` counts elements before dropping: one good row plus "junk" gives 2. Text is parsed when it
// starts with "[" after white space; text starting with "{" stays a string with 0 rows.
INSTANTIATE_TEST_SUITE_P(
    Raw, DecodeTest,
    testing::Values(
        DecodeRow{"MergedByKeyAtFirstPlace",
                  rows(R"([{"key":"passportNo","ok":false,"note":"not_found"},{"key":"gender","ok":true,"note":"radio_checked"},
                          {"key":"passportNo","ok":true,"note":"filled"}])"),
                  false,
                  {{"passportNo", true, "filled"}, {"gender", true, "radio_checked"}}},
        DecodeRow{"OkOnlyForBooleanTrue",
                  rows(R"([{"key":"a","ok":"true"},{"key":"b","ok":1},{"key":"c"},{"key":"d","ok":true,"note":null}])"),
                  false,
                  {{"a", false, std::nullopt}, {"b", false, std::nullopt}, {"c", false, std::nullopt},
                   {"d", true, std::nullopt}}},
        DecodeRow{"KeyTextFormAndDroppedRows",
                  rows(R"([{"key":7,"ok":true,"note":3},{"ok":true},{"key":"","ok":true},{"key":null},"x",5,null,[1]])"),
                  false,
                  {{"7", true, "3"}}},
        DecodeRow{"FallbackRowWhenNoDebugRows", rows(R"([{"key":"a","ok":true},"junk"])"), true,
                  {{"a", true, std::nullopt}, {"_debug:fallback", true, "No JS debug rows. rawType=array, rows=2"}}},
        DecodeRow{"NoFallbackWithDebugRows", rows(R"([{"key":"_debug:1","ok":true,"note":"tdac:start"}])"), true,
                  {{"_debug:1", true, "tdac:start"}}},
        DecodeRow{"NoFallbackWithDebugOff", std::nullopt, false, {}},
        DecodeRow{"NothingBack", std::nullopt, true,
                  {{"_debug:fallback", true, "No JS debug rows. rawType=null, rows=0"}}},
        DecodeRow{"JsonNull", json(nullptr), true, {{"_debug:fallback", true, "No JS debug rows. rawType=null, rows=0"}}},
        DecodeRow{"TextHoldingAnArray", json("  \n[{\"key\":\"a\",\"ok\":true,\"note\":\"filled\"}]"), false,
                  {{"a", true, "filled"}}},
        DecodeRow{"TextHoldingAnObject", json(R"({"key":"a","ok":true})"), true,
                  {{"_debug:fallback", true, "No JS debug rows. rawType=string, rows=0"}}},
        DecodeRow{"MapNumberBoolean", json::object({{"key", "a"}}), true,
                  {{"_debug:fallback", true, "No JS debug rows. rawType=object, rows=0"}}},
        DecodeRow{"Number", json(3), true, {{"_debug:fallback", true, "No JS debug rows. rawType=number, rows=0"}}},
        DecodeRow{"Boolean", json(true), true, {{"_debug:fallback", true, "No JS debug rows. rawType=boolean, rows=0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A leading "[" commits the decoder to parsing, and a failure there is an error, not an empty
// result. The parse error of `nlohmann::json` does not derive from `std::runtime_error`, so the
// decoder has to raise its own type for these checks to hold.
TEST(FillResultDecoder, TextThatLooksLikeAnArrayButIsNotOneIsAnError) {
    EXPECT_THROW(FillResultDecoder::decode(json(" [not json"), "tdac", false), std::runtime_error);
    EXPECT_THROW(FillResultDecoder::decode(json("[1,2"), "tdac", false), std::runtime_error);
}

}  // namespace
