/*
 * Shows one screen at a time in a stack and creates each on its first visit. navigate() reduces
 * the path to a known route, records it and lets screenFor() find or build the child named after
 * it. Each screen gets a callback into navigate(), so it can switch the route itself. applyTheme()
 * touches no stack and works on the default display.
 */
#include "app/pelmora_app.h"

#include "core/embedded.h"
#include "features/browser/browser_screen.h"
#include "features/profiles/profiles_screen.h"

namespace pelmora {

PelmoraApp::PelmoraApp(AppContext& ctx) : ctx_(ctx) {
    set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    set_transition_duration(200);
    set_hexpand(true);
    set_vexpand(true);
    navigate("/");
}

const std::vector<std::string>& PelmoraApp::routes() {
    static const std::vector<std::string> r = {"/", "/profiles"};
    return r;
}

Gtk::Widget& PelmoraApp::screenFor(const std::string& path) {
    if (auto* existing = get_child_by_name(path)) return *existing;
    auto go = [this](const std::string& p) { navigate(p); };
    Gtk::Widget* screen = nullptr;
    if (path == "/profiles") screen = Gtk::make_managed<ProfilesScreen>(ctx_, go);
    else screen = Gtk::make_managed<BrowserScreen>(ctx_, go);
    add(*screen, path);
    return *screen;
}

void PelmoraApp::navigate(const std::string& path) {
    // An unknown path such as "/help" becomes "/" before it is recorded or used as a child name,
    // so it can't create a second browser.
    std::string target = path == "/profiles" ? path : "/";
    route_ = target;
    set_visible_child(screenFor(target));
    // During the constructor no window holds the stack, so the first navigation sets no title.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root()))
        window->set_title(target == "/profiles" ? "Pelmora \u2022 Profiles" : kAppTitle);
}

void PelmoraApp::openUrl(const std::string& url) {
    // Comes first because it makes sure the "/" child exists for the lookup below.
    navigate("/");
    if (auto* browser = dynamic_cast<BrowserScreen*>(get_child_by_name("/"))) browser->openUrl(url);
}

void PelmoraApp::applyTheme() {
    auto display = Gdk::Display::get_default();
    if (!display) return;
    auto settings = Gtk::Settings::get_default();
    bool dark = settings && settings->property_gtk_application_prefer_dark_theme().get_value();
    std::string css(embeddedFile(dark ? "assets/style-dark.css" : "assets/style.css"));
    css += embeddedFile("assets/widgets.css");
    static Glib::RefPtr<Gtk::CssProvider> provider;
    // Without this, each repeated call would stack one more provider on the display.
    if (provider) Gtk::StyleContext::remove_provider_for_display(display, provider);
    provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    static bool iconsAdded = false;
    if (!iconsAdded) {
        Gtk::IconTheme::get_for_display(display)->add_resource_path("/app/pelmora/Pelmora/icons");
        iconsAdded = true;
    }
}

}  // namespace pelmora
