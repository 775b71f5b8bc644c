#pragma once
// The browser screen's state and flows, testable without a display. The widget
// (BrowserScreen) draws this state and forwards the user's actions to it.
//
// This class is the facade: it keeps the screen's own state (address bar, catalogue selection,
// navigation, status, the web view handle) and runs the screen's operations step by step. The
// work of each page feature is done by a collaborator that it owns (see page_feature.h):
//   LauncherDefaults  the startup bookmark in the key-value store
//   CookieSnapshots   per-profile cookies (owns ProfileCookieStore)
//   SavedLogins       login capture (owns ProfileCredentialStore)
//   TdacPhoneCapture  phone numbers typed on TDAC arrival-card pages
//   SavedLoginFill    filling a saved login on login pages
//   ProfileCreation   "Create profile" (owns PassportOcrService)
//   ProfileEditing    "Edit profile" on the active profile
//   AutofillCommand   "Autofill" and its debug report
//   Downloads         where each download goes, its progress and its end
//   GroupFill         "Fill as …" for each traveller of the active trip, and who was filled
//   FindInPage        the find bar's search and its match count
//   PageZoom          zoom per site, kept across restarts
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lifetime.h"
#include "core/task.h"
#include "core/url.h"
#include "features/browser/autofill/official_site.h"
#include "features/browser/autofill_command.h"
#include "features/browser/browser_view.h"
#include "features/browser/cookie_snapshots.h"
#include "features/browser/downloads.h"
#include "features/browser/group_fill.h"
#include "features/browser/find_in_page.h"
#include "features/browser/launcher_defaults.h"
#include "features/browser/page_zoom.h"
#include "features/browser/page_feature.h"
#include "features/browser/profile_creation.h"
#include "features/browser/profile_editing.h"
#include "features/browser/saved_logins.h"
#include "features/browser/tdac_phone_capture.h"
#include "features/profiles/profile_providers.h"
#include "platform/platform_services.h"

namespace pelmora {

class BrowserScreenState final : public BrowserScreenContext,
                                 public std::enable_shared_from_this<BrowserScreenState> {
public:
    // `initialUrl` (the command line's address) replaces the startup bookmark's site.
    BrowserScreenState(StateScope& scope, PlatformServices& platform, BrowserView& view,
                       std::optional<std::string> initialUrl = std::nullopt);
    BrowserScreenState(const BrowserScreenState&) = delete;
    BrowserScreenState& operator=(const BrowserScreenState&) = delete;

    // --- State ---
    const std::string& addressField() const { return addressField_; }
    const std::string& selectedCountry() const { return selectedCountry_; }
    const std::optional<std::string>& selectedSiteUrl() const { return selectedSiteUrl_; }
    std::shared_ptr<WebViewController> webViewController() const override { return webViewController_; }
    const Url& currentUri() const override { return currentUri_; }
    const std::string& status() const { return status_; }
    bool debugEnabled() const override { return debugEnabled_; }
    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }
    bool webViewReady() const { return webViewReady_; }
    bool loading() const { return loading_; }
    double loadProgress() const { return loadProgress_; }
    // The warning shown above a page whose host passes itself off as an official form's.
    std::optional<SiteWarning> siteWarning() const { return OfficialSiteGuard::lookAlike(currentUri_); }

    // The user edits the address bar (loads nothing) or flips the "Debug" switch.
    void setAddressField(std::string text) { addressField_ = std::move(text); }
    void setDebugEnabled(bool on) { debugEnabled_ = on; }

    // --- Collaborators ---
    LauncherDefaults& launcherDefaults() { return launcherDefaults_; }
    CookieSnapshots& cookieSnapshots() { return cookieSnapshots_; }
    SavedLogins& savedLogins() { return savedLogins_; }
    SavedLoginFill& savedLoginFill() { return savedLoginFill_; }
    TdacPhoneCapture& tdacPhoneCapture() { return tdacPhoneCapture_; }
    ProfileCreation& profileCreation() { return profileCreation_; }
    ProfileEditing& profileEditing() { return profileEditing_; }
    AutofillCommand& autofillCommand() { return autofillCommand_; }
    const AutofillCommand& autofillCommand() const { return autofillCommand_; }
    Downloads& downloads() { return downloads_; }
    GroupFill& groupFill() { return groupFill_; }
    const GroupFill& groupFill() const { return groupFill_; }
    FindInPage& findInPage() { return findInPage_; }
    const FindInPage& findInPage() const { return findInPage_; }
    PageZoom& pageZoom() { return pageZoom_; }

    // --- Lifecycle ---
    // Selects the first site and starts reading the startup bookmark (not awaited).
    void start();
    // The screen is no longer shown: flows that resume later leave the view alone.
    void leave();
    bool shown() const override { return view_ != nullptr && lifetime_.watch().alive(); }
    // Runs a flow that keeps this state alive until it ends.
    void run(Task<void> flow, const char* name) override;

    // --- Shared profile state ---
    ProfileList profiles() const;
    std::optional<std::string> activeProfileId() const override;
    ProfilePtr activeProfile() const;  // none when the id matches no profile
    bool autofillEnabled() const { return activeProfile() != nullptr; }
    // The status row's title: the active profile's display name, or "No active profile".
    std::string activeProfileLine() const;
    // The active passport's validity warning for the status row, or empty.
    std::string activeProfileWarning() const;
    StateScope& scope() override { return scope_; }
    PlatformServices& platform() { return platform_; }
    BrowserView* view() const override { return shown() ? view_ : nullptr; }
    void setStatus(std::string text) override;  // and redraw
    void redraw() override;                     // asks the view to draw the state again, if shown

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
    // The web view's own address and loading flag, as they change: the address bar and
    // `currentUri` follow redirects, history and pages that never finish loading; while a page
    // loads the status says so.
    void onLoadStateChanged(PageLoadState page);
    Task<void> goBack();
    Task<void> goForward();
    Task<void> reload();
    Task<void> reloadBypassingCache();
    // Ends the load under way (Reload shows Stop while a page loads).
    void stopLoading();
    // The warning bar's button: loads the official site of the form the page imitates.
    Task<void> openOfficialSite();
    // The page's web process ended: say so; Reload brings the page back.
    void onWebProcessTerminated(const std::string& reason);

    // --- Commands ---
    Task<void> _createProfile() { return profileCreation_._createProfile(); }
    Task<void> _autoFill(ProfilePtr profile) { return autofillCommand_._autoFill(std::move(profile)); }
    // "Fill as …": a traveller of the active trip, whoever the active profile is.
    Task<void> _fillAs(std::string profileId);
    Task<void> _editActiveProfile() { return profileEditing_._editActiveProfile(); }
    Task<void> _saveDownload(std::shared_ptr<Download> d) { return downloads_._saveDownload(std::move(d)); }

private:
    Task<void> readHistory();

    StateScope& scope_;
    PlatformServices& platform_;
    BrowserView* view_;
    std::optional<std::string> initialUrl_;
    Lifetime lifetime_;

    std::string addressField_;
    std::string selectedCountry_;
    std::optional<std::string> selectedSiteUrl_;
    std::shared_ptr<WebViewController> webViewController_;
    Url currentUri_;
    std::string status_;
    bool debugEnabled_ = false;
    bool canGoBack_ = false;
    bool canGoForward_ = false;
    bool webViewReady_ = false;
    bool loading_ = false;
    double loadProgress_ = 1.0;
    std::optional<std::string> loadingStatus_;  // the status this screen shows while a page loads
    std::string statusBeforeLoading_;           // comes back when the load ends, unless replaced

    LauncherDefaults launcherDefaults_;
    CookieSnapshots cookieSnapshots_;
    SavedLogins savedLogins_;
    TdacPhoneCapture tdacPhoneCapture_;
    SavedLoginFill savedLoginFill_;
    ProfileCreation profileCreation_;
    ProfileEditing profileEditing_;
    AutofillCommand autofillCommand_;
    Downloads downloads_;
    GroupFill groupFill_;
    FindInPage findInPage_;
    PageZoom pageZoom_;
    // In the order the screen calls them: handlers, web view creation, page load.
    std::vector<PageFeature*> pageFeatures_;
};

}  // namespace pelmora
