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
    ~ProfilesScreen() override;

private:
    void rebuild();

    ProfilesScreenModel model_;
    std::function<void(const std::string&)> navigate_;
    Gtk::ListBox list_;
    std::vector<std::string> rowIds_;
    std::vector<sigc::connection> watches_;
};

}  // namespace pelmora
