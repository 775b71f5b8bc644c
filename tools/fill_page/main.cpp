// pelmora-fill-page --page FILE.html --url URL [--profile PROFILE.json] [--debug]
// Loads FILE into the real web view under URL, runs the autofill engine and prints
// {"site", "results", "fields", "checked"} as one JSON object on stdout. A page that is not
// the form's official site (https on its official host) is refused as the app refuses it:
// no rows, the refusal on stderr, exit code 3.
#include <gtk/gtk.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "core/renderer_choice.h"
#include "core/spawn.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/profiles/profile.h"
#include "web_page_window.h"
#include "features/profiles/profile_json.h"

using namespace pelmora;

namespace {

constexpr int kRefused = 3;

constexpr const char* kUsage =
    "Usage: pelmora-fill-page --page FILE.html --url URL [--profile PROFILE.json] [--debug]\n";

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

struct Options {
    std::string page, url, profile;
    bool debug = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--page") { if (!next(o.page)) return false; }
        else if (a == "--url") { if (!next(o.url)) return false; }
        else if (a == "--profile") { if (!next(o.profile)) return false; }
        else if (a == "--debug") o.debug = true;
        else return false;
    }
    return !o.page.empty() && !o.url.empty();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    chooseRenderers();
    std::string html;
    PassportProfile profile = seedProfile();
    auto pageUrl = Url::parse(opt.url);
    try {
        html = readFile(opt.page);
        if (!opt.profile.empty()) profile = profileFromJson(nlohmann::json::parse(readFile(opt.profile)));
        if (!pageUrl || pageUrl->scheme().empty()) throw std::invalid_argument("--url must be an absolute address");
    } catch (const std::exception& e) {
        std::cerr << "pelmora-fill-page: " << e.what() << "\n";
        return 2;
    }

    gtk_init();
    WebPageWindow page;
    page.startLoadingHtml(html, opt.url);
    pumpUntil([&] { return page.loads > 0; });

    bool finished = false;
    int exitCode = 0;
    nlohmann::ordered_json report;
    spawn([](std::shared_ptr<WebKitWebViewController> c, bool debug, PassportProfile p, Url u,
             nlohmann::ordered_json& out, int& code, bool& fin) -> Task<void> {
        try {
            AutofillEngine engine;
            FillRunResult r = co_await engine.fill(c, debug, std::move(p), std::move(u));
            if (r.refusal) {
                std::cerr << "pelmora-fill-page: refused: " << *r.refusal << "\n";
                code = kRefused;
            }
            out["site"] = r.site;
            out["results"] = nlohmann::ordered_json::array();
            for (const auto& row : r.results)
                out["results"].push_back({{"key", row.key},
                                          {"ok", row.ok},
                                          {"note", row.note ? nlohmann::ordered_json(*row.note) : nullptr}});
            ScriptValue page = co_await c->evaluateJavascript(kReadPage, {});
            out["fields"] = page ? nlohmann::ordered_json((*page)["fields"]) : nlohmann::ordered_json::object();
            out["checked"] = page ? nlohmann::ordered_json((*page)["checked"]) : nlohmann::ordered_json::array();
        } catch (const std::exception& e) {
            std::cerr << "pelmora-fill-page: " << e.what() << "\n";
            code = 1;
        }
        fin = true;
    }(page.controller, opt.debug, std::move(profile), *pageUrl, report, exitCode, finished),
          "fill-page");
    pumpUntil([&] { return finished; });
    if (exitCode == 0 || exitCode == kRefused) std::cout << report.dump() << "\n";
    return exitCode;
}
