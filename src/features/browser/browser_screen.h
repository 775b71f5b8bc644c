#pragma once
#include <gtkmm.h>

#include <functional>

#include "app/app_context.h"

namespace pelmora {

// The main screen (route "/"). Placeholder until the browser lands.
class BrowserScreen : public Gtk::Box {
public:
    BrowserScreen(AppContext& ctx, std::function<void(const std::string&)> navigate);
};

}  // namespace pelmora
