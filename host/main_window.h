#pragma once
#include <gtkmm.h>

#include <memory>

#include "app/app_context.h"
#include "app/pelmora_app.h"

namespace pelmora {

// The one window: header bar with the primary menu, the application root inside.
class MainWindow : public Gtk::ApplicationWindow {
public:
    MainWindow(std::unique_ptr<AppContext> ctx, const std::string& route);
    PelmoraApp& app() { return *root_; }
    AppContext& context() { return *ctx_; }

private:
    std::unique_ptr<AppContext> ctx_;
    PelmoraApp* root_ = nullptr;
};

}  // namespace pelmora
