#pragma once
#include <gtkmm.h>

#include <memory>

#include "app/app_context.h"
#include "app/route_stack.h"

namespace pelmora {

// The one window: header bar with the primary menu, the route stack inside.
class MainWindow : public Gtk::ApplicationWindow {
public:
    MainWindow(std::unique_ptr<AppContext> ctx, const std::string& route);
    RouteStack& routeStack() { return *root_; }
    AppContext& context() { return *ctx_; }

private:
    std::unique_ptr<AppContext> ctx_;
    RouteStack* root_ = nullptr;
};

}  // namespace pelmora
