/*
 * Collects a phone number from an arrival-card page and files it under a profile. A page load
 * injects the hook if the URL qualifies; the hook's message returns through onMessage, which
 * starts a coroutine that checks both number and URL before storing. The owner callback gets the
 * first say on whose number it is, and the active profile is the fallback.
 */
#include "features/browser/tdac_phone_capture.h"

#include <algorithm>
#include <cctype>

#include "core/embedded.h"
#include "core/i18n.h"
#include "core/json_text.h"
#include "core/site_hosts.h"
#include "core/text.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

void TdacPhoneCapture::onMessage(const std::vector<nlohmann::json>& args) {
    if (args.empty() || !args.front().is_object()) return;
    const auto& m = args.front();
    // A missing phone becomes an empty string, which the length check later drops.
    screen_.run(_onTdacPhoneSubmitted(memberText(m, "phone").value_or(""), memberText(m, "url").value_or("")),
                "TDAC phone capture");
}

Task<void> TdacPhoneCapture::onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) {
    co_await _injectTdacPhoneSubmitHook(std::move(controller), std::move(url));
}

// The host must match exactly, so a subdomain fails, while the path is compared in lower case:
// "/Arrival-Card/home" passes.
bool TdacPhoneCapture::_looksLikeTdacArrival(const Url& url) {
    // The parsed host, not the text: "https://evil.example/?tdac.immigration.go.th/arrival-card"
    // holds both words too.
    return lowerAscii(url.scheme()) == "https" && url.host() == lowerAscii(hosts::kTdac) &&
           lowerAscii(url.path()).find("arrival-card") != std::string::npos;
}

// Length counts punctuation too: "+66 81 234 5678" has 15 characters and passes, "12345" has 5 and
// fails.
bool TdacPhoneCapture::_looksLikePhoneNumber(const std::string& number) {
    if (number.size() < 6 || number.size() > 20) return false;
    // Taking unsigned char matters: std::isdigit is undefined for the negative values a plain char
    // can give for non-ASCII bytes.
    return std::all_of(number.begin(), number.end(), [](unsigned char c) {
        return std::isdigit(c) || c == ' ' || c == '+' || c == '-' || c == '(' || c == ')';
    });
}

Task<void> TdacPhoneCapture::_injectTdacPhoneSubmitHook(std::shared_ptr<WebViewController> controller,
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

Task<void> TdacPhoneCapture::_onTdacPhoneSubmitted(std::string phone, std::string pageUrl) {
    std::string number = trim(phone);
    if (!_looksLikePhoneNumber(number)) co_return;
    // This URL comes from the message, not from the load that injected the hook, so it is tested
    // anew.
    auto url = Url::parse(pageUrl);
    if (!url || !_looksLikeTdacArrival(*url)) co_return;
    // On a group's form the number typed is the traveller's just filled, not the active profile's.
    if (ProfilePtr filledAs = owner_ ? owner_(*url) : nullptr) {
        screen_.scope().profilesProvider().addPhoneNumber(filledAs->id, number);
        if (screen_.shown())
            screen_.setStatus(
                formatText(_("Saved TDAC phone to %s"), (filledAs->firstName + " " + filledAs->lastName).c_str()));
        // Ends here so the number is not added to the active profile as well.
        co_return;
    }
    auto profileId = screen_.activeProfileId();
    if (!profileId) co_return;
    screen_.scope().profilesProvider().addPhoneNumber(*profileId, number);
    if (screen_.shown()) screen_.setStatus(_("Saved TDAC phone to current profile"));
}

}  // namespace pelmora
