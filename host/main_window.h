#pragma once
#include <gtkmm.h>

#include <memory>

#include "app/app_context.h"
#include "app/route_stack.h"

namespace pelmora {

// The one window: header bar with the primary menu, the route stack inside.
class MainWindow : public Gtk::ApplicationWindow {
public:
    // The context outlives the window: the process keeps it for the next window.
    MainWindow(AppContext& ctx, const std::string& route);
    RouteStack& routeStack() { return *root_; }
    AppContext& context() { return ctx_; }

private:
    AppContext& ctx_;
    RouteStack* root_ = nullptr;
};

}  // namespace pelmora
