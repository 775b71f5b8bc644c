/*
 * Switches between the browser, profiles and trips screens, building each on its first visit and
 * keeping it as a stack child named after its route. navigate() is the one place that changes the
 * route, the visible child and the window title together. The screens get it as a callback.
 */
#include "app/route_stack.h"

#include "core/i18n.h"
#include "features/browser/browser_screen.h"
#include "features/profiles/profiles_screen.h"
#include "features/trips/trips_screen.h"

namespace pelmora {

RouteStack::RouteStack(AppContext& ctx) : ctx_(ctx) {
    set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    set_transition_duration(200);
    set_hexpand(true);
    set_vexpand(true);
    navigate("/");
}

const std::vector<std::string>& RouteStack::routes() {
    static const std::vector<std::string> r = {"/", "/profiles", "/trips"};
    return r;
}

Gtk::Widget& RouteStack::screenFor(const std::string& path) {
    if (auto* existing = get_child_by_name(path)) return *existing;
    auto go = [this](const std::string& p) { navigate(p); };
    Gtk::Widget* screen = nullptr;
    if (path == "/profiles") screen = Gtk::make_managed<ProfilesScreen>(ctx_, go);
    else if (path == "/trips") screen = Gtk::make_managed<TripsScreen>(ctx_, go);
    else screen = Gtk::make_managed<BrowserScreen>(ctx_, go);
    add(*screen, path);
    return *screen;
}

void RouteStack::navigate(const std::string& path) {
    // Anything but the two named routes falls back to "/", so "/help" shows the browser and adds
    // no child.
    std::string target = path == "/profiles" || path == "/trips" ? path : "/";
    route_ = target;
    set_visible_child(screenFor(target));
    // Null while the constructor runs, as no window holds the stack yet.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root()))
        window->set_title(target == "/profiles" ? _("Pelmora \u2022 Profiles")
                          : target == "/trips"  ? _("Pelmora \u2022 Trips")
                                                : kAppTitle);
}

// Returns the screen without showing it or changing the route; openUrl() does switch.
BrowserScreen& RouteStack::browser() { return dynamic_cast<BrowserScreen&>(screenFor("/")); }

void RouteStack::openUrl(const std::string& url) {
    navigate("/");
    if (auto* browser = dynamic_cast<BrowserScreen*>(get_child_by_name("/"))) browser->openUrl(url);
}

}  // namespace pelmora
