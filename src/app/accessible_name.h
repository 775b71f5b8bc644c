#pragma once
#include <gtkmm.h>

namespace pelmora {

// The name a screen reader speaks for a control; an icon or a switch has none of its own.
inline void setAccessibleName(Gtk::Widget& w, const Glib::ustring& name) {
    Glib::Value<Glib::ustring> value;
    value.init(Glib::Value<Glib::ustring>::value_type());
    value.set(name);
    w.update_property(Gtk::Accessible::Property::LABEL, value);
}

// The same name as the tooltip, for a control that shows only an icon.
inline void nameIconControl(Gtk::Widget& w, const Glib::ustring& name) {
    w.set_tooltip_text(name);
    setAccessibleName(w, name);
}

}  // namespace pelmora
