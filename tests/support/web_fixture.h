#pragma once
// A real WebKit view (ephemeral session) in an offscreen window, for web tests.
#include <memory>
#include <string>

#include "web_page_window.h"
#include "support/run_loop.h"

namespace pelmora::test {

class WebFixture : public WebPageWindow {
public:
    // Loads HTML under the address it imitates and waits for the load to finish.
    bool loadHtml(const std::string& html, const std::string& baseUri) {
        int before = loads;
        startLoadingHtml(html, baseUri);
        return pumpUntil([&] { return loads > before; });
    }
    ScriptValue eval(const std::string& js) { return runTask(controller->evaluateJavascript(js, {})); }

    std::shared_ptr<CookieJar> jar = cookieJar();
};

}  // namespace pelmora::test
