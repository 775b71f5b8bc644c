#include "features/profiles/profiles_screen.h"

#include "app/icon_image.h"

namespace pelmora {

ProfilesScreen::ProfilesScreen(AppContext& ctx, std::function<void(const std::string&)> navigate)
    : model_(ctx.state), navigate_(std::move(navigate)) {
    set_name("profiles-screen");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* title = Gtk::make_managed<Gtk::Label>("Pelmora \u2022 Profiles");
    title->add_css_class("title-2");
    title->add_css_class("pelmora-screen-title");
    title->set_xalign(0);
    column->append(*title);

    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    list_.add_css_class("pelmora-profile-list");
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        auto i = row->get_index();
        if (i >= 0 && static_cast<std::size_t>(i) < rowIds_.size()) model_.tap(rowIds_[i]);
    });
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(list_);
    scroller->set_vexpand(true);
    column->append(*scroller);
    set_child(*column);

    auto* fab = Gtk::make_managed<Gtk::Button>();
    auto* fabContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    fabContent->append(*iconImage("web-browser-symbolic"));
    fabContent->append(*Gtk::make_managed<Gtk::Label>("Open Browser"));
    fab->set_child(*fabContent);
    fab->add_css_class("pelmora-fab");
    fab->set_halign(Gtk::Align::END);
    fab->set_valign(Gtk::Align::END);
    fab->set_margin(24);
    fab->signal_clicked().connect([this] { navigate_("/"); });
    add_overlay(*fab);

    watches_.push_back(ctx.state.profilesProvider().changed().connect([this] { rebuild(); }));
    watches_.push_back(ctx.state.activeProfileIdProvider().changed().connect([this] { rebuild(); }));
    rebuild();
}

ProfilesScreen::~ProfilesScreen() {
    for (auto& c : watches_) c.disconnect();
}

void ProfilesScreen::rebuild() {
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    rowIds_.clear();
    for (const auto& r : model_.rows()) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
        box->add_css_class("pelmora-profile-row");
        auto* marker = iconImage(r.active ? "emblem-ok-symbolic" : "avatar-default-symbolic");
        marker->set_pixel_size(24);
        if (r.active) marker->add_css_class("pelmora-active-marker");
        box->append(*marker);
        auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        text->set_hexpand(true);
        auto* title = Gtk::make_managed<Gtk::Label>(r.title);
        title->set_xalign(0);
        title->add_css_class("heading");
        title->set_ellipsize(Pango::EllipsizeMode::END);
        auto* subtitle = Gtk::make_managed<Gtk::Label>(r.subtitle);
        subtitle->set_xalign(0);
        subtitle->add_css_class("dim-label");
        subtitle->set_ellipsize(Pango::EllipsizeMode::END);
        text->append(*title);
        text->append(*subtitle);
        box->append(*text);
        auto* del = Gtk::make_managed<Gtk::Button>();
        del->set_icon_name("user-trash-symbolic");
        del->add_css_class("flat");
        del->set_valign(Gtk::Align::CENTER);
        std::string id = r.id;
        del->signal_clicked().connect([this, id] { model_.remove(id); });
        box->append(*del);
        list_.append(*box);
        rowIds_.push_back(r.id);
    }
}

}  // namespace pelmora
