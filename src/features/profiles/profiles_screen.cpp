#include "features/profiles/profiles_screen.h"

namespace pelmora {

ProfilesScreen::ProfilesScreen(AppContext&, std::function<void(const std::string&)>)
    : Gtk::Box(Gtk::Orientation::VERTICAL) {
    set_name("profiles-screen");
    auto* label = Gtk::make_managed<Gtk::Label>("Pelmora \u2022 Profiles");
    label->set_vexpand(true);
    append(*label);
}

}  // namespace pelmora
