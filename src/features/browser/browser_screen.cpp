#include "features/browser/browser_screen.h"

namespace pelmora {

BrowserScreen::BrowserScreen(AppContext&, std::function<void(const std::string&)>)
    : Gtk::Box(Gtk::Orientation::VERTICAL) {
    set_name("browser-screen");
    auto* label = Gtk::make_managed<Gtk::Label>("Browser");
    label->set_vexpand(true);
    append(*label);
}

}  // namespace pelmora
