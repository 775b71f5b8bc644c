#pragma once
#include <gtkmm.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "features/trips/trip_check.h"

namespace pelmora {

// The trips (route "/trips"): the list on the left, the chosen trip's editor on the right,
// checked as the profile editor checks a profile. "Use for Autofill" makes it the active trip.
class TripsScreen : public Gtk::Box {
public:
    TripsScreen(AppContext& ctx, std::function<void(const std::string&)> navigate);
    ~TripsScreen() override;

private:
    struct Cell {
        Gtk::Widget* input = nullptr;
        Gtk::Label* message = nullptr;
        bool touched = false;
    };

    void drawList();
    void open(const Trip& trip);
    Gtk::Widget& buildEditor();
    Gtk::Widget& cell(TripField field, const char* caption, Gtk::Widget& input);
    Gtk::Entry& textEntry(TripField field, std::string Trip::*member, const char* placeholder = "");
    Gtk::Widget& choice(TripField field, std::string Trip::*member, const std::vector<std::string>& options);
    Gtk::Widget& buildTravellers();
    void drawTravellers();
    void edited(TripField field);
    void drawMessages();
    std::vector<std::string> profileIds() const;

    void onNew();
    void onSave();
    void onDelete();
    void onUse();

    AppContext& ctx_;
    std::function<void(const std::string&)> navigate_;
    std::vector<sigc::connection> watches_;
    Trip draft_;
    bool showAll_ = false;
    bool drawing_ = false;
    std::map<TripField, Cell> cells_;
    std::vector<std::function<void()>> refills_;  // put draft_'s values back in the inputs

    Gtk::ListBox list_;
    Gtk::Box editor_{Gtk::Orientation::VERTICAL, 8};
    Gtk::Label title_, notice_;
    Gtk::Box travellers_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Button new_, save_, delete_, use_;
};

}  // namespace pelmora
