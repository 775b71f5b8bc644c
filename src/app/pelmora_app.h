#pragma once
#include <gtkmm.h>

#include <functional>
#include <map>
#include <string>

#include "app/app_context.h"

namespace pelmora {

inline constexpr const char* kAppTitle = "Pelmora";
inline constexpr const char* kThemeSeed = "#3F51B5";  // Material indigo 500

// The application root: theme and the router between the two screens.
// Routes are "/" (browser) and "/profiles"; any other path shows the browser.
class PelmoraApp : public Gtk::Stack {
public:
    explicit PelmoraApp(AppContext& ctx);
    void navigate(const std::string& path);
    // Shows the browser and loads the address there.
    void openUrl(const std::string& url);
    std::string currentRoute() const { return route_; }
    static const std::vector<std::string>& routes();
    // Installs the indigo theme on the default display.
    static void applyTheme();

private:
    Gtk::Widget& screenFor(const std::string& path);
    AppContext& ctx_;
    std::string route_;
};

}  // namespace pelmora
