#pragma once
// The browser screen's state and flows, testable without a display. The widget
// (BrowserScreen) draws this state and forwards the user's actions to it.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lifetime.h"
#include "core/task.h"
#include "core/url.h"
#include "features/browser/browser_view.h"
#include "features/browser/cookie_store.h"
#include "features/browser/credential_store.h"
#include "features/profiles/passport_ocr_service.h"
#include "features/profiles/profile_providers.h"
#include "platform/platform_services.h"

namespace pelmora {

// The script world of the page hooks: the page's own scripts cannot reach its message handlers.
inline constexpr const char* kPageHookWorld = "pelmora-hooks";

class BrowserScreenState : public std::enable_shared_from_this<BrowserScreenState> {
public:
    // `initialUrl` (the command line's address) replaces the startup bookmark's site.
    BrowserScreenState(StateScope& scope, PlatformServices& platform, BrowserView& view,
                       std::optional<std::string> initialUrl = std::nullopt);

    // --- State ---
    std::string addressField;
    std::string selectedCountry;
    std::optional<std::string> selectedSiteUrl;
    std::shared_ptr<WebViewController> webViewController;
    ProfileCookieStore cookieStore;
    ProfileCredentialStore credentialStore;
    PassportOcrService ocrService;
    Url currentUri;
    std::string status = "Ready";
    bool debugEnabled = false;
    bool canGoBack = false;
    bool canGoForward = false;
    bool webViewReady = false;

    // --- Lifecycle ---
    // Selects the first site and starts reading the startup bookmark (not awaited).
    void start();
    // The screen is no longer shown: flows that resume later leave the view alone.
    void leave();
    bool shown() const { return view_ != nullptr && lifetime_.watch().alive(); }
    // Runs a flow that keeps this state alive until it ends.
    void run(Task<void> flow, const char* name);

    // --- Shared profile state ---
    ProfileList profiles() const;
    std::optional<std::string> activeProfileId() const;
    ProfilePtr activeProfile() const;  // none when the id matches no profile
    bool autofillEnabled() const { return activeProfile() != nullptr; }
    // The status row's title: the active profile's display name, or "No active profile".
    std::string activeProfileLine() const;
    StateScope& scope() { return scope_; }
    PlatformServices& platform() { return platform_; }
    BrowserView* view() const { return shown() ? view_ : nullptr; }
    void setStatus(std::string text);  // and redraw
    void redraw();                     // asks the view to draw the state again, if shown

    // --- Catalogue bar ---
    void selectCountry(const std::string& country);
    Task<void> selectSite(std::string url);
    Task<void> _openSelectedSite();
    Task<void> _saveLauncherDefaults();
    Task<void> _loadLauncherDefaults();

    // --- Browser ---
    Task<void> _go();
    // Puts an address in the bar and loads it (a second `pelmora URL`).
    void openUrl(const std::string& url);
    Task<void> switchProfile(std::optional<std::string> id);
    Task<void> onWebViewCreated(std::shared_ptr<WebViewController> controller);
    Task<void> onPageLoadFinished(std::optional<std::string> url);
    Task<void> goBack();
    Task<void> goForward();
    Task<void> reload();
    // The page's web process ended: say so; Reload brings the page back (web_process_recovery.cpp).
    void onWebProcessTerminated(const std::string& reason);

    // --- Create profile (create_profile.cpp) ---
    Task<void> _createProfile();

    // --- Autofill command (autofill/autofill_command.cpp) ---
    Task<void> _autoFill(ProfilePtr profile);

    // --- Saved logins (saved_logins.cpp) ---
    void onCredentialsMessage(const std::vector<nlohmann::json>& args);
    Task<void> _injectCredentialSubmitHook(std::shared_ptr<WebViewController> controller);
    Task<void> _autofillLoginIfSaved(std::shared_ptr<WebViewController> controller, std::string pageUrl);
    Task<void> _onCredentialSubmitted(std::string username, std::string password, std::string pageUrl);
    static bool _looksLikeLoginPage(const Url& url);

    // --- TDAC phone capture (tdac_phone_capture.cpp) ---
    void onTdacPhoneMessage(const std::vector<nlohmann::json>& args);
    Task<void> _injectTdacPhoneSubmitHook(std::shared_ptr<WebViewController> controller, std::string pageUrl);
    Task<void> _onTdacPhoneSubmitted(std::string phone, std::string pageUrl);
    static bool _looksLikeTdacArrival(const Url& url);

private:
    StateScope& scope_;
    PlatformServices& platform_;
    BrowserView* view_;
    std::optional<std::string> initialUrl_;
    Lifetime lifetime_;
};

}  // namespace pelmora
