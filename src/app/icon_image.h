#pragma once
#include <gtkmm.h>

namespace pelmora {

// An image of a themed icon (Gtk::Image's string constructor takes a file name).
inline Gtk::Image* iconImage(const char* name) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(name);
    return image;
}

}  // namespace pelmora
