#pragma once
#include <gtkmm.h>

#include <string>
#include <vector>

#include "app/app_context.h"

namespace pelmora {

class BrowserScreen;

inline constexpr const char* kAppTitle = "Pelmora";

// The application root: a stack with one screen per route, made on first visit.
// Routes are "/" (browser), "/profiles" and "/trips"; any other path shows the browser.
class RouteStack : public Gtk::Stack {
public:
    explicit RouteStack(AppContext& ctx);
    void navigate(const std::string& path);
    // Shows the browser and loads the address there.
    void openUrl(const std::string& url);
    std::string currentRoute() const { return route_; }
    // The browser screen ("/"), made with the stack.
    BrowserScreen& browser();
    static const std::vector<std::string>& routes();

private:
    Gtk::Widget& screenFor(const std::string& path);
    AppContext& ctx_;
    std::string route_;
};

}  // namespace pelmora
