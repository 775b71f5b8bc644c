#include <algorithm>
#include <cctype>

#include "core/embedded.h"
#include "core/json_text.h"
#include "core/site_hosts.h"
#include "core/text.h"
#include "features/browser/browser_screen_state.h"

namespace pelmora {
namespace {

std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

void BrowserScreenState::onTdacPhoneMessage(const std::vector<nlohmann::json>& args) {
    if (args.empty() || !args.front().is_object()) return;
    const auto& m = args.front();
    run(_onTdacPhoneSubmitted(memberText(m, "phone").value_or(""), memberText(m, "url").value_or("")),
        "TDAC phone capture");
}

bool BrowserScreenState::_looksLikeTdacArrival(const Url& url) {
    std::string text = lowerAscii(url.text());
    return text.find(lowerAscii(hosts::kTdac)) != std::string::npos && text.find("arrival-card") != std::string::npos;
}

Task<void> BrowserScreenState::_injectTdacPhoneSubmitHook(std::shared_ptr<WebViewController> controller,
                                                          std::string pageUrl) {
    auto url = Url::parse(pageUrl);
    if (!url || !_looksLikeTdacArrival(*url)) co_return;
    try {
        co_await controller->evaluateJavascript(
            std::string(embeddedFile("src/features/browser/hooks/tdac_phone_hook.js")), kPageHookWorld);
    } catch (...) {
        // A page that refuses the hook just goes without phone capture.
    }
}

Task<void> BrowserScreenState::_onTdacPhoneSubmitted(std::string phone, std::string pageUrl) {
    auto profileId = activeProfileId();
    if (!profileId) co_return;
    std::string number = trim(phone);
    if (number.empty()) co_return;
    auto url = Url::parse(pageUrl);
    if (!url || !_looksLikeTdacArrival(*url)) co_return;
    scope().profilesProvider().addPhoneNumber(*profileId, number);
    if (shown()) setStatus("Saved TDAC phone to current profile");
}

}  // namespace pelmora
