#pragma once
#include <gtkmm.h>

#include <functional>

#include "app/app_context.h"
#include "features/profiles/profiles_screen_model.h"

namespace pelmora {

// The profile list (route "/profiles"): tap a row to make it active, delete with its bin.
class ProfilesScreen : public Gtk::Overlay {
public:
    ProfilesScreen(AppContext& ctx, std::function<void(const std::string&)> navigate);

private:
    void rebuild();
    void setupRow(const Glib::RefPtr<Gtk::ListItem>& item);
    void bindRow(const Glib::RefPtr<Gtk::ListItem>& item);

    ProfilesScreenModel model_;
    std::function<void(const std::string&)> navigate_;
    // A list view makes widgets for the visible rows only: a thousand profiles redraw as fast as ten.
    std::vector<ProfileRow> rows_;
    Glib::RefPtr<Gtk::StringList> items_;  // one entry per row; the row's data is rows_[position]
    Gtk::ListView list_;
};

}  // namespace pelmora
