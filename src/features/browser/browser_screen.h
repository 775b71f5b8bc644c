#pragma once
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "features/browser/browser_screen_state.h"

namespace pelmora {

// The main screen (route "/"): catalogue bar, toolbar, status row and the web view.
// It draws BrowserScreenState and forwards the user's actions to it.
class BrowserScreen : public Gtk::Overlay, public BrowserView {
public:
    BrowserScreen(AppContext& ctx, std::function<void(const std::string&)> navigate);
    ~BrowserScreen() override;

    BrowserScreenState& state() { return *state_; }
    void openUrl(const std::string& url) { state_->openUrl(url); }
    // Keyboard commands that need the widgets: the address selected for typing, the find bar.
    void focusAddress();
    void showFindBar();
    // "Autofill" with the active profile, when it is enabled.
    void autofill();
    // After every redraw: whatever follows the state (the window's actions) updates itself.
    sigc::signal<void()>& signalDrawn() { return drawn_; }

    // BrowserView
    void redraw() override;
    void showToast(const std::string& text) override;
    void showSavedFileToast(const std::string& text, const std::string& path) override;
    Task<std::optional<bool>> showDialog(DialogSpec spec) override;
    Task<void> showBottomPanel(std::string title, std::string text) override;
    Task<std::optional<PassportProfile>> editProfile(std::string title, ProfileEditorModel editor) override;

private:
    Gtk::Widget& buildFavoritesBar();
    Gtk::Widget& buildToolbar();
    Gtk::Widget& buildStatusRow();
    Gtk::Widget& buildWarningBar();
    Gtk::Widget& buildFindBar();
    void drawLoading();
    void drawFindBar();
    void drawPickers();
    void drawProfiles();
    void drawFillRun();
    void drawTrips();
    void showWebViewIfReady();
    void hidePanel();

    std::shared_ptr<BrowserScreenState> state_;
    AppContext& ctx_;
    bool drawing_ = false;  // programmatic updates must not echo back as picks
    std::vector<sigc::connection> watches_;

    Gtk::Box content_{Gtk::Orientation::VERTICAL};
    Gtk::DropDown countryPicker_, sitePicker_, profilePicker_, tripPicker_;
    Glib::RefPtr<Gtk::StringList> countryItems_, siteItems_, profileItems_, tripItems_;
    std::vector<std::string> tripIds_;  // beside "No trip" at 0
    Gtk::MenuButton fillAs_;
    Gtk::Box fillAsList_{Gtk::Orientation::VERTICAL, 2};
    std::vector<std::string> fillAsDrawn_;
    std::vector<std::string> siteUrls_, profileIds_;
    Gtk::Button setStartup_, back_, forward_, reload_, createProfile_, editProfile_, autofill_;
    Gtk::ProgressBar fillProgress_;
    Gtk::Button stopFill_;
    Gtk::Entry address_;
    bool drawnLoading_ = false;
    Gtk::SearchBar findBar_;
    Gtk::SearchEntry findEntry_;
    Gtk::Label findCount_;
    Gtk::Button findPrevious_, findNext_;
    std::string drawnAddress_;
    Gtk::Label profileLine_, statusLine_, validityLine_, tripLine_;
    Gtk::Switch debug_;
    Gtk::Box warningBar_{Gtk::Orientation::HORIZONTAL, 12};
    Gtk::Label warningText_;
    Gtk::Button openOfficial_;
    Gtk::Stack page_;
    Gtk::Spinner spinner_;
    Gtk::Widget* webView_ = nullptr;
    bool creatingWebView_ = false;

    Gtk::Revealer toast_;
    Gtk::Box toastBox_{Gtk::Orientation::HORIZONTAL, 12};
    Gtk::Label toastText_;
    Gtk::Button toastOpen_;
    std::string toastFile_;
    sigc::connection toastTimer_;

    Gtk::Box panelShade_;
    Gtk::Revealer panel_;
    Gtk::Label panelTitle_;
    Gtk::TextView panelText_;
    std::function<void()> panelClosed_;
    sigc::signal<void()> drawn_;
};

}  // namespace pelmora
