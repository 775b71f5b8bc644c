#include "features/browser/saved_logins.h"

#include "core/embedded.h"
#include "core/i18n.h"
#include "core/json_text.h"
#include "core/text.h"
#include "features/browser/login_fill_script.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

void SavedLogins::onMessage(const std::vector<nlohmann::json>& args) {
    if (args.empty() || !args.front().is_object()) return;
    const auto& m = args.front();
    screen_.run(_onCredentialSubmitted(memberText(m, "username").value_or(""), memberText(m, "password").value_or(""),
                                       memberText(m, "url").value_or("")),
                "saved login");
}

Task<void> SavedLogins::onPageLoaded(std::shared_ptr<WebViewController> controller, std::string) {
    co_await _injectCredentialSubmitHook(std::move(controller));
}

Task<void> SavedLogins::_injectCredentialSubmitHook(std::shared_ptr<WebViewController> controller) {
    try {
        co_await controller->evaluateJavascript(
            std::string(embeddedFile("src/features/browser/hooks/credential_submit_hook.js")), kPageHookWorld);
    } catch (...) {
        // A page that refuses the hook just goes without login capture.
    }
}

Task<void> SavedLogins::_onCredentialSubmitted(std::string username, std::string password, std::string pageUrl) {
    if (username.empty() || password.empty()) co_return;
    auto profileId = screen_.activeProfileId();
    if (!profileId) co_return;
    auto url = Url::parse(pageUrl);
    if (!url || url->host().empty()) co_return;
    const std::string host = url->host();
    const std::string origin = url->origin();
    // Only ever asked for, and saved under, the origin of the page the user is on.
    if (origin != screen_.currentUri().origin()) co_return;
    // One question at a time: a page that submits in a loop must not stack dialogs.
    if (asking_) co_return;
    asking_ = true;
    struct Asked {
        bool& asking;
        ~Asked() { asking = false; }
    } asked{asking_};

    try {
        auto saved = co_await store_.read(origin, *profileId);
        if (saved && saved->username == username && saved->password == password) co_return;
        if (!screen_.shown()) co_return;
        // Named, not braced in the call: GCC 12 destroys a braced temporary inside co_await twice.
        DialogSpec ask{
            .title = _("Save password?"),
            .message =
                formatText(_("Save login for %s to this profile?\n\nUsername: %s"), host.c_str(), username.c_str()),
            .cancelLabel = _("Not now"),
            .acceptLabel = _("Save"),
        };
        auto answer = co_await screen_.view()->showDialog(std::move(ask));
        if (answer != true) co_return;
        // Not for a traveller removed while the question was open.
        if (!resolveActiveProfile(screen_.scope().profilesProvider().get(), profileId)) co_return;
        co_await store_.save(origin, std::move(password), *profileId, username);
    } catch (const SecretStoreUnavailable&) {
        // Never kept in plain text instead.
        if (screen_.shown())
            screen_.setStatus(formatText(
                _("Could not save credentials for %s: no secure credential store is available"), host.c_str()));
        co_return;
    }
    if (screen_.shown()) screen_.setStatus(formatText(_("Saved credentials for %s in current profile"), host.c_str()));
}

Task<void> SavedLoginFill::onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) {
    co_await _autofillLoginIfSaved(std::move(controller), std::move(url));
}

bool SavedLoginFill::_looksLikeLoginPage(const Url& url) {
    std::string text = lowerAscii(url.text());
    return text.find("login") != std::string::npos || text.find("signin") != std::string::npos ||
           text.find("logon") != std::string::npos;
}

Task<void> SavedLoginFill::_autofillLoginIfSaved(std::shared_ptr<WebViewController> controller, std::string pageUrl) {
    auto profileId = screen_.activeProfileId();
    if (!profileId) co_return;
    auto url = Url::parse(pageUrl);
    // Never over plain http: a network that redirects there would be handed the password.
    if (!url || url->scheme() != "https" || !_looksLikeLoginPage(*url)) co_return;
    auto login = co_await store_.read(url->origin(), *profileId);
    if (!login) co_return;
    // A switch during the keyring read must not fill the previous traveller's login.
    if (!screen_.shown() || screen_.activeProfileId() != profileId) co_return;
    ScriptValue filled;
    try {
        filled = co_await controller->evaluateJavascript(loginFillScript(*login));
    } catch (...) {
        co_return;  // a failed fill is not reported
    }
    if (filled && filled->is_boolean() && filled->get<bool>())
        screen_.setStatus(formatText(_("Autofilled saved credentials for %s"), login->host.c_str()));
}

}  // namespace pelmora
