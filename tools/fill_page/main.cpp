// pelmora-fill-page --page FILE.html --url URL [--profile PROFILE.json] [--trip TRIP.json [--as N]] [--debug]
// Loads FILE into the real web view under URL, runs the autofill engine and prints
// {"site", "results", "fields", "checked"} as one JSON object on stdout. A page that is not
// the form's official site (https on its official host) is refused as the app refuses it:
// no rows, the refusal on stderr, exit code 3. --help lists the JSON keys.
#include <gtk/gtk.h>

#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>

#include "core/renderer_choice.h"
#include "core/spawn.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/profiles/profile.h"
#include "web_page_window.h"
#include "features/profiles/profile_json.h"
#include "features/trips/trip_json.h"

using namespace pelmora;

namespace {

// Kept apart from 1 because a refused run still prints its report.
constexpr int kRefused = 3;

constexpr const char* kUsage =
    "Usage: pelmora-fill-page --page FILE.html --url URL [--profile PROFILE.json] [--trip TRIP.json [--as N]]\n"
    "                         [--debug]\n";

constexpr const char* kHelp = R"(
Runs Autofill on FILE loaded under URL in a real web view and prints one JSON object:
  {"site": "tdac"|"tm30"|..., "results": [{"key", "ok", "note"}...],
   "fields": {id or name: value}, "checked": [ids of checked radios and boxes]}
Exit codes: 0 done, 1 the run failed, 2 bad arguments or input, 3 refused (not the official site).

--profile PROFILE.json  the traveller (default: the seed profile). Keys, all optional, all text
                        unless said otherwise:
    id, passportNo, issuingCountry, nationality, firstName, lastName,
    gender ("Male" or "Female"), dateOfBirth, dateOfIssue, dateOfExpiry (YYYY-MM-DD),
    placeOfBirth, countryOfResidence, cityOfResidence, occupation, email,
    phoneNumbers (list of text; the last one is filled, "+CC rest" fills a code box apart)
  placeOfBirth, dateOfIssue, countryOfResidence, cityOfResidence, occupation and email may be null.
--trip TRIP.json        travel and accommodation answers, and the group. Keys, all optional:
    name, arrivalDate, departureDate (YYYY-MM-DD), countryBoarded (ICAO code),
    purpose, travelMode ("AIR", "LAND" or "SEA"), transportMode, flightNo,
    accommodationType, province, district, subDistrict, postCode, address,
    recentCountries (list of ICAO codes),
    travellers (list of profile objects with the --profile keys, in group order)
--as N                  fill as the N-th traveller of the trip, from 1 (default 1); the trip
                        needs N travellers. With --profile and --trip, the profile is filled
                        with the trip's answers and --as may not be given.
--debug                 include the fill script's "_debug:N" rows in "results".
)";

// Every input, select and textarea (by id, else name) and the checked radios and checkboxes.
constexpr const char* kReadPage = R"JS((() => {
  const fields = {};
  const checked = [];
  for (const el of document.querySelectorAll('input,select,textarea')) {
    const id = el.id || el.getAttribute('name') || '';
    if (!id) continue;
    const toggle = el.type === 'radio' || el.type === 'checkbox';
    // Radios sharing a name: the checked one's value stands.
    if (!toggle || el.checked || !(id in fields)) fields[id] = el.value;
    if (toggle && el.checked) checked.push(id);
  }
  return { fields, checked };
})())JS";

// An empty text means the option was not given. `as` is optional so that parse() can tell a given
// 1 from the default.
struct Options {
    std::string page, url, profile, trip;
    std::optional<int> as;
    bool debug = false;
    bool help = false;
};

// False means bad arguments, for which main() prints the usage and returns 2. An option given
// twice keeps its last value.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it as an option.
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--page") { if (!next(o.page)) return false; }
        else if (a == "--url") { if (!next(o.url)) return false; }
        else if (a == "--profile") { if (!next(o.profile)) return false; }
        else if (a == "--trip") { if (!next(o.trip)) return false; }
        else if (a == "--as") {
            std::string n;
            // Digits only and at most two, so stoi cannot throw or overflow. "07" is 7; "-1" and
            // "100" are refused here, "0" by the test below. The range is 1 to 99.
            if (!next(n) || n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos)
                return false;
            o.as = std::stoi(n);
            if (*o.as < 1) return false;
        }
        else if (a == "--debug") o.debug = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else return false;
    }
    // Help needs no page or address, so it skips the checks below, but an unknown option has
    // already failed in the loop.
    if (o.help) return true;
    // --as picks a traveller out of the trip, so it needs a trip and cannot stand beside a profile
    // that already names the traveller.
    if (o.as && o.trip.empty()) return false;
    if (o.as && !o.profile.empty()) return false;
    return !o.page.empty() && !o.url.empty();
}

// Throws when the file cannot be opened; main() turns that into exit code 2.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The trip of TRIP.json and its travellers' profiles, in order.
std::pair<Trip, std::vector<PassportProfile>> readTrip(const std::string& text) {
    auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("the trip must be a JSON object");
    std::vector<PassportProfile> travellers;
    if (j.contains("travellers")) {
        if (!j["travellers"].is_array()) throw std::invalid_argument("trip field travellers must be a list of profiles");
        for (const auto& p : j["travellers"]) travellers.push_back(profileFromJson(p));
        // Taken out before tripFromJson(): the file holds whole profiles under this key, while
        // Trip keeps ids.
        j.erase("travellers");
    }
    Trip trip = tripFromJson(j);
    // The ids follow the order of the profiles. A profile with an empty id gets one from its
    // place: the third becomes "traveller-3". Only the trip's list gets this id; the profile
    // returned beside it stays as read.
    for (std::size_t i = 0; i < travellers.size(); ++i)
        trip.travellers.push_back(travellers[i].id.empty() ? "traveller-" + std::to_string(i + 1) : travellers[i].id);
    return {std::move(trip), std::move(travellers)};
}

// TRUE makes each turn sleep until there is something to do, so this does not spin. There is no
// time limit, and `done` has to become true through work run on this loop.
template <typename Pred> void pumpUntil(Pred done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::cerr << kUsage;
        return 2;
    }
    if (opt.help) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    chooseRenderers();
    std::string html;
    // Stands unless --profile or a traveller of the trip replaces it.
    PassportProfile profile = seedProfile();
    std::optional<Trip> trip;
    auto pageUrl = Url::parse(opt.url);
    // All input is read and checked before GTK starts, so a bad file or address ends with code 2
    // and no window.
    try {
        html = readFile(opt.page);
        if (!opt.profile.empty()) profile = profileFromJson(nlohmann::json::parse(readFile(opt.profile)));
        if (!opt.trip.empty()) {
            auto [t, travellers] = readTrip(readFile(opt.trip));
            // With both files given, the profile stays and the trip adds just its answers; its
            // travellers are not used to fill.
            if (opt.profile.empty()) {
                // parse() lets no number below 1 through, so n - 1 does not wrap. A trip without
                // travellers fails even without --as, since 1 is more than 0.
                const std::size_t n = static_cast<std::size_t>(opt.as.value_or(1));
                if (n > travellers.size())
                    throw std::invalid_argument("--as " + std::to_string(n) + ": the trip has " +
                                                std::to_string(travellers.size()) + " traveller(s)");
                profile = travellers[n - 1];
            }
            trip = std::move(t);
        }
        // From here on pageUrl holds a value, which the dereference in the spawn() call relies on.
        if (!pageUrl || pageUrl->scheme().empty()) throw std::invalid_argument("--url must be an absolute address");
    } catch (const std::exception& e) {
        std::cerr << "pelmora-fill-page: " << e.what() << "\n";
        return 2;
    }

    gtk_init();
    WebPageWindow page;
    page.startLoadingHtml(html, opt.url);
    // The engine needs the loaded document, so the run starts after the first finished load.
    pumpUntil([&] { return page.loads > 0; });

    bool finished = false;
    int exitCode = 0;
    nlohmann::ordered_json report;
    // The lambda captures nothing on purpose: a coroutine's parameters are kept in its frame, but
    // captures would die with the lambda at the end of this statement. The last three are
    // references to main()'s locals, which stay alive because main() waits for `finished`.
    spawn([](std::shared_ptr<WebKitWebViewController> c, bool debug, PassportProfile p, std::optional<Trip> t, Url u,
             nlohmann::ordered_json& out, int& code, bool& fin) -> Task<void> {
        try {
            AutofillEngine engine;
            FillRunResult r = co_await engine.fill(c, debug, std::move(p), std::move(u), nullptr, std::move(t));
            // A refusal does not end the run: the report is still filled in, with the refusal on
            // stderr and code 3.
            if (r.refusal) {
                std::cerr << "pelmora-fill-page: refused: " << *r.refusal << "\n";
                code = kRefused;
            }
            out["site"] = r.site;
            // Set to an array first, so a run without rows prints [] and not null.
            out["results"] = nlohmann::ordered_json::array();
            for (const auto& row : r.results)
                out["results"].push_back({{"key", row.key},
                                          {"ok", row.ok},
                                          {"note", row.note ? nlohmann::ordered_json(*row.note) : nullptr}});
            // Read after the fill, so the report shows what the fields really hold and not what
            // the engine meant to write. No value from the script gives an empty object and an
            // empty list.
            ScriptValue page = co_await c->evaluateJavascript(kReadPage, {});
            out["fields"] = page ? nlohmann::ordered_json((*page)["fields"]) : nlohmann::ordered_json::object();
            out["checked"] = page ? nlohmann::ordered_json((*page)["checked"]) : nlohmann::ordered_json::array();
        } catch (const std::exception& e) {
            std::cerr << "pelmora-fill-page: " << e.what() << "\n";
            code = 1;
        }
        // Outside the try, so a failed run sets it too; otherwise main() would wait forever.
        fin = true;
    }(page.controller, opt.debug, std::move(profile), std::move(trip), *pageUrl, report, exitCode, finished),
          "fill-page");
    pumpUntil([&] { return finished; });
    // After a failure with code 1 nothing goes to stdout, so a half-filled report is not taken for
    // a result.
    if (exitCode == 0 || exitCode == kRefused) std::cout << report.dump() << "\n";
    return exitCode;
}
