/*
 * Joins the light or dark base style with the shared widget style and installs the result on the
 * default display. The preference is read at the time of the call, so following a later change
 * takes another call. Static state lets repeated calls replace the style and add the icon path
 * once.
 */
#include "app/theme.h"

#include <gtkmm.h>

#include "core/embedded.h"

namespace pelmora {

void applyTheme() {
    auto display = Gdk::Display::get_default();
    if (!display) return;
    auto settings = Gtk::Settings::get_default();
    bool dark = settings && settings->property_gtk_application_prefer_dark_theme().get_value();
    std::string css(embeddedFile(dark ? "assets/style-dark.css" : "assets/style.css"));
    // Added last, so its rules win over the base style at equal specificity.
    css += embeddedFile("assets/widgets.css");
    static Glib::RefPtr<Gtk::CssProvider> provider;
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
