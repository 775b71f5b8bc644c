#pragma once
#include <gtkmm.h>

#include <string>
#include <vector>

namespace pelmora {

class BrowserScreen;

// A keyboard shortcut as GNOME Web has it, and how the shortcuts window lists it. An empty
// action is only listed: the control under focus handles the key itself (the find bar's Enter).
struct WindowShortcut {
    std::string action;                // "win.reload", "app.quit"
    std::vector<std::string> accels;   // GTK accelerator syntax
    std::string title;
    std::string section;
};
const std::vector<WindowShortcut>& windowShortcuts();

// Binds each shortcut's keys to its action.
void setWindowAccels(Gtk::Application& app);

// The browser's actions on `window` ("win.reload", "win.find", ...), acting on `screen`. Each is
// enabled only while it can act: the screen shown, a page loading for Stop, history for Back.
void addBrowserActions(Gtk::ApplicationWindow& window, BrowserScreen& screen);

// "win.about" and "win.show-help-overlay" (the shortcuts window), and the window menu's model
// with them after the routes.
void addHelpActions(Gtk::ApplicationWindow& window);
Glib::RefPtr<Gio::Menu> windowMenu();

// The About dialog's texts: version, licence, where the data lives, the official sites.
void showAboutDialog(Gtk::Window& parent);

}  // namespace pelmora
