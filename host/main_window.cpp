#include "main_window.h"

#include "core/i18n.h"

namespace pelmora {

MainWindow::MainWindow(AppContext& ctx, const std::string& route) : ctx_(ctx) {
    set_title(kAppTitle);
    set_default_size(1280, 800);
    add_css_class("pelmora");

    auto* header = Gtk::make_managed<Gtk::HeaderBar>();
    auto menu = Gio::Menu::create();
    menu->append(_("Browser"), "win.route::/");
    menu->append(_("Profiles"), "win.route::/profiles");
    menu->append(_("Trips"), "win.route::/trips");
    auto* menuButton = Gtk::make_managed<Gtk::MenuButton>();
    menuButton->set_icon_name("open-menu-symbolic");
    menuButton->set_tooltip_text(_("Main menu"));
    menuButton->set_menu_model(menu);
    header->pack_end(*menuButton);
    set_titlebar(*header);

    root_ = Gtk::make_managed<RouteStack>(ctx_);
    set_child(*root_);
    root_->navigate(route);

    add_action_with_parameter("route", Glib::VARIANT_TYPE_STRING, [this](const Glib::VariantBase& v) {
        root_->navigate(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get());
    });
}

}  // namespace pelmora
