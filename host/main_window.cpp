#include "main_window.h"

#include "app/accessible_name.h"
#include "app/window_actions.h"
#include "core/i18n.h"

namespace pelmora {

MainWindow::MainWindow(AppContext& ctx, const std::string& route) : ctx_(ctx) {
    set_title(kAppTitle);
    set_default_size(1280, 800);
    add_css_class("pelmora");

    auto* header = Gtk::make_managed<Gtk::HeaderBar>();
    auto* menuButton = Gtk::make_managed<Gtk::MenuButton>();
    menuButton->set_icon_name("open-menu-symbolic");
    nameIconControl(*menuButton, _("Main menu"));
    menuButton->set_menu_model(windowMenu());
    header->pack_end(*menuButton);
    set_titlebar(*header);

    root_ = Gtk::make_managed<RouteStack>(ctx_);
    set_child(*root_);
    root_->navigate(route);

    add_action_with_parameter("route", Glib::VARIANT_TYPE_STRING, [this](const Glib::VariantBase& v) {
        root_->navigate(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get());
    });
    addBrowserActions(*this, root_->browser());
    addHelpActions(*this);
}

}  // namespace pelmora
