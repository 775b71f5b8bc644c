/*
 * Gives the window its keyboard shortcuts, browser actions, menu, help and about dialog. One
 * table, windowShortcuts(), feeds both the accelerators and the shortcuts window, so the keys
 * shown and the keys bound stay in step. Browser actions call into the browser screen and its
 * state, and are enabled or disabled again whenever that screen is drawn, mapped or unmapped. The
 * menu refers to actions by name only, so its entries work once the window has actions of those
 * names.
 */
#include "app/window_actions.h"

#include <functional>
#include <memory>

#include "core/embedded.h"
#include "core/gobject_ptr.h"
#include "core/i18n.h"
#include "core/paths.h"
#include "core/site_hosts.h"
#include "core/version.h"
#include "features/browser/browser_screen.h"
#include "features/browser/country_bookmarks.h"

namespace pelmora {
namespace {

// N_ only marks the text for translation; the table keeps the original and shortcutsUi()
// translates it when the window is built.
constexpr const char* kNavigation = N_("Navigation");
constexpr const char* kPage = N_("Page");
constexpr const char* kGeneral = N_("General");

// Accelerators hold angle brackets, which would break the XML below: "<Alt>d" becomes
// "&lt;Alt&gt;d". GCharPtr owns the string GLib allocates, and the return copies it.
std::string escaped(const std::string& text) {
    GCharPtr e(g_markup_escape_text(text.c_str(), -1));
    return e.get();
}

// Puts the separator between parts only: "<Alt>d" and "F6" joined by a space give "<Alt>d F6".
std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : sep) + p;
    return out;
}

// GtkShortcutsWindow has no API for its contents before GTK 4.14: it is built from a template.
std::string shortcutsUi() {
    std::string ui =
        "<interface><object class=\"GtkShortcutsWindow\" id=\"shortcuts\"><property name=\"modal\">1</property>"
        "<child><object class=\"GtkShortcutsSection\"><property name=\"section-name\">shortcuts</property>"
        "<property name=\"max-height\">12</property>";
    std::string section;
    for (const auto& s : windowShortcuts()) {
        // A new group opens whenever the section differs from the row before, so a section's rows
        // must stand together in the table or its title would appear twice. The previous group is
        // closed first, except before the first row.
        if (s.section != section) {
            if (!section.empty()) ui += "</object></child>";
            section = s.section;
            ui += "<child><object class=\"GtkShortcutsGroup\"><property name=\"title\">" + escaped(_(section.c_str())) +
                  "</property>";
        }
        ui += "<child><object class=\"GtkShortcutsShortcut\"><property name=\"title\">" + escaped(_(s.title.c_str())) +
              "</property><property name=\"accelerator\">" + escaped(join(s.accels, " ")) +
              "</property></object></child>";
    }
    // Closes the last group, which no later row does; an empty table has none to close.
    if (!section.empty()) ui += "</object></child>";
    return ui + "</object></child></object></interface>";
}

// Connects named window actions to one browser screen. The screen's signal handlers own the
// object, while the actions hold it weakly, so an action that outlives the screen does nothing.
class BrowserActions : public std::enable_shared_from_this<BrowserActions> {
public:
    explicit BrowserActions(BrowserScreen& screen) : screen_(screen) {}

    // Separate from the constructor because add() needs weak_from_this(), which is empty until a
    // shared_ptr owns the object. Actions whose state changes with the page are kept in members
    // for update(); the closing update() sets them all from the current state.
    void install(Gtk::ApplicationWindow& window) {
        add(window, "location", [](BrowserActions& a) { a.screen_.focusAddress(); });
        add(window, "reload", [](BrowserActions& a) { a.run(a.state().reload(), "reloading"); });
        add(window, "reload-bypass-cache",
            [](BrowserActions& a) { a.run(a.state().reloadBypassingCache(), "reloading"); });
        stop_ = add(window, "stop", [](BrowserActions& a) { a.state().stopLoading(); });
        back_ = add(window, "navigation-back", [](BrowserActions& a) { a.run(a.state().goBack(), "going back"); });
        forward_ = add(window, "navigation-forward",
                       [](BrowserActions& a) { a.run(a.state().goForward(), "going forward"); });
        add(window, "find", [](BrowserActions& a) { a.screen_.showFindBar(); });
        add(window, "find-next", [](BrowserActions& a) { a.state().findInPage().next(); });
        add(window, "find-previous", [](BrowserActions& a) { a.state().findInPage().previous(); });
        add(window, "zoom-in", [](BrowserActions& a) { a.run(a.state().pageZoom().zoomIn(), "zooming in"); });
        add(window, "zoom-out", [](BrowserActions& a) { a.run(a.state().pageZoom().zoomOut(), "zooming out"); });
        add(window, "zoom-normal",
            [](BrowserActions& a) { a.run(a.state().pageZoom().resetZoom(), "resetting the zoom"); });
        print_ = add(window, "print", [](BrowserActions& a) {
            // The controller may be null, as update() also allows for, so it is checked again when
            // the action runs.
            if (auto c = a.state().webViewController()) c->showPrintDialog();
        });
        autofill_ = add(window, "autofill", [](BrowserActions& a) { a.screen_.autofill(); });
        update();
    }

    // The screen is shown and drawn anew: the actions follow.
    void update() {
        const bool shown = screen_.get_mapped();
        // Switches everything on or off first; the lines below then narrow the actions that depend
        // on the page. In the reverse order this loop would undo them. For a hidden screen the
        // state isn't read at all.
        for (auto& a : all_) a->set_enabled(shown);
        if (!shown) return;
        const auto& s = state();
        stop_->set_enabled(s.loading());
        back_->set_enabled(s.canGoBack());
        forward_->set_enabled(s.canGoForward());
        print_->set_enabled(s.webViewController() != nullptr);
        // Stays off while an autofill runs, so a second one can't be started from here.
        autofill_->set_enabled(s.autofillEnabled() && !s.autofillCommand().running());
    }

private:
    BrowserScreenState& state() { return screen_.state(); }
    void run(Task<void> flow, const char* name) { state().run(std::move(flow), name); }
    // The window may keep its actions longer than the screen lives: they hold it weakly.
    Glib::RefPtr<Gio::SimpleAction> add(Gtk::ApplicationWindow& window, const char* name,
                                        void (*act)(BrowserActions&)) {
        std::weak_ptr<BrowserActions> weak = weak_from_this();
        auto action = window.add_action(name, [weak, act] {
            // A key may come between a change and the redraw that would disable the action.
            if (auto self = weak.lock(); self && self->screen_.get_mapped()) act(*self);
        });
        all_.push_back(action);
        return action;
    }

    BrowserScreen& screen_;
    std::vector<Glib::RefPtr<Gio::SimpleAction>> all_;
    Glib::RefPtr<Gio::SimpleAction> stop_, back_, forward_, print_, autofill_;
};

}  // namespace

// The order is what the shortcuts window shows, and rows of one section must stay together. A row
// with an empty action only documents a key. Names carry the "win." or "app." prefix, which add()
// leaves out when it registers the action.
const std::vector<WindowShortcut>& windowShortcuts() {
    static const std::vector<WindowShortcut> shortcuts = {
        {"win.location", {"<Primary>l", "<Alt>d", "F6"}, N_("Go to address"), kNavigation},
        {"win.navigation-back", {"<Alt>Left"}, N_("Back"), kNavigation},
        {"win.navigation-forward", {"<Alt>Right"}, N_("Forward"), kNavigation},
        {"win.reload", {"<Primary>r", "F5"}, N_("Reload"), kNavigation},
        {"win.reload-bypass-cache", {"<Primary><Shift>r", "<Shift>F5"}, N_("Reload without the cache"), kNavigation},
        {"win.stop", {"Escape"}, N_("Stop loading"), kNavigation},
        {"win.find", {"<Primary>f"}, N_("Find in page"), kPage},
        {"", {"Return"}, N_("Next match"), kPage},
        {"", {"<Shift>Return"}, N_("Previous match"), kPage},
        {"win.find-next", {"<Primary>g"}, N_("Next match"), kPage},
        {"win.find-previous", {"<Primary><Shift>g"}, N_("Previous match"), kPage},
        {"win.zoom-in", {"<Primary>plus", "<Primary>equal", "<Primary>KP_Add"}, N_("Zoom in"), kPage},
        {"win.zoom-out", {"<Primary>minus", "<Primary>KP_Subtract"}, N_("Zoom out"), kPage},
        {"win.zoom-normal", {"<Primary>0", "<Primary>KP_0"}, N_("Actual size"), kPage},
        {"win.print", {"<Primary>p"}, N_("Print"), kPage},
        {"win.autofill", {"<Primary><Shift>a"}, N_("Autofill"), kGeneral},
        {"win.show-help-overlay", {"<Primary>question"}, N_("Keyboard shortcuts"), kGeneral},
        {"app.quit", {"<Primary>q"}, N_("Quit"), kGeneral},
    };
    return shortcuts;
}

void setWindowAccels(Gtk::Application& app) {
    for (const auto& s : windowShortcuts()) {
        // Return and Shift+Return are listed for the user but bound to no action here.
        if (s.action.empty()) continue;
        // Replaces all accelerators of the action at once, so each action needs a single row
        // holding all its keys.
        std::vector<Glib::ustring> accels(s.accels.begin(), s.accels.end());
        app.set_accels_for_action(s.action, accels);
    }
}

// Call it once per window and screen: a second call would replace the window's actions of the same
// names while the first set's handlers stayed connected.
void addBrowserActions(Gtk::ApplicationWindow& window, BrowserScreen& screen) {
    // Kept by the screen's signals, which end with the screen.
    auto actions = std::make_shared<BrowserActions>(screen);
    actions->install(window);
    auto update = [actions] { actions->update(); };
    // Each connection copies the lambda and with it the shared_ptr, so the actions live until the
    // last of the three is gone.
    screen.signalDrawn().connect(update);
    screen.signal_map().connect(update);
    screen.signal_unmap().connect(update);
}

void addHelpActions(Gtk::ApplicationWindow& window) {
    // GTK aborts the program if this text doesn't parse, so whatever goes into the template must
    // be escaped.
    GObjectPtr<GtkBuilder> builder(gtk_builder_new_from_string(shortcutsUi().c_str(), -1));
    auto* shortcuts = GTK_SHORTCUTS_WINDOW(gtk_builder_get_object(builder.get(), "shortcuts"));
    // The window keeps it and adds "win.show-help-overlay".
    gtk_application_window_set_help_overlay(window.gobj(), shortcuts);
    window.add_action("about", [&window] { showAboutDialog(window); });
}

Glib::RefPtr<Gio::Menu> windowMenu() {
    auto menu = Gio::Menu::create();
    auto routes = Gio::Menu::create();
    // The part after "::" is the string target handed to the "route" action, so it must be spelled
    // as in RouteStack::routes().
    routes->append(_("Browser"), "win.route::/");
    routes->append(_("Profiles"), "win.route::/profiles");
    routes->append(_("Trips"), "win.route::/trips");
    menu->append_section(routes);
    auto help = Gio::Menu::create();
    help->append(_("Keyboard Shortcuts"), "win.show-help-overlay");
    help->append(_("About Pelmora"), "win.about");
    menu->append_section(help);
    return menu;
}

// Opens a new dialog on each call. Nobody else owns it: the hide handler at the end deletes it.
void showAboutDialog(Gtk::Window& parent) {
    auto* about = new Gtk::AboutDialog();
    about->set_transient_for(parent);
    about->set_modal(true);
    about->set_program_name("Pelmora");
    about->set_version(kVersion);
    const auto logo = embeddedFile("assets/logo.png");
    // Glib::Bytes::create copies the data, so the texture doesn't depend on the embedded view.
    about->set_logo(Gdk::Texture::create_from_bytes(Glib::Bytes::create(logo.data(), logo.size())));
    // The folder is filled in after translation, so a translation may place %s where its grammar
    // needs it.
    about->set_comments(std::string(_("Fills the Thai TDAC arrival card and the TM30 residence notification from "
                                      "stored passport data.")) +
                        "\n\n" +
                        formatText(_("Your profiles, sign-ins and settings are kept in %s, passwords in the desktop "
                                     "keyring."),
                                   dataDir().c_str()));
    about->set_license_type(Gtk::License::CUSTOM);
    about->set_license(_("Proprietary software. All rights reserved."));
    about->set_website(std::string("https://") + hosts::kTdac + "/");
    about->set_website_label(_("The official TDAC arrival card"));
    std::vector<Glib::ustring> sites;
    for (const auto& [country, list] : countryBookmarks())
        for (const auto& site : list) sites.push_back(country + ": " + site.label + " " + site.url);
    // One credit line per bookmarked site, made of country, label and address.
    about->add_credit_section(_("Official sites"), sites);
    // The deletion waits for the main loop to be idle, because deleting the dialog inside its own
    // hide signal would destroy it while GTK is still using it.
    about->signal_hide().connect([about] { Glib::signal_idle().connect_once([about] { delete about; }); });
    about->present();
}

}  // namespace pelmora
