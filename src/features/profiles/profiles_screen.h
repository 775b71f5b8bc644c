#pragma once
#include <gtkmm.h>

#include <functional>

#include "app/app_context.h"

namespace pelmora {

// The profile list (route "/profiles"). Placeholder until the browser lands.
class ProfilesScreen : public Gtk::Box {
public:
    ProfilesScreen(AppContext& ctx, std::function<void(const std::string&)> navigate);
};

}  // namespace pelmora
