/*
 * Shows the stored trips beside an editor whose values live in draft_, a copy that reaches the
 * repository only through onSave. Building the editor records each field's widgets in cells_ and,
 * for the inputs, a function in refills_ that copies the draft into the widget. open() replaces
 * the draft, runs those functions and redraws the rest. The other way round, a user's edit writes
 * to the draft and calls edited(), which marks the field as touched and checks the draft again.
 * Changes to the shared trips, active trip and profiles redraw the rows that show them.
 */
#include "features/trips/trips_screen.h"

#include <algorithm>

#include "app/accessible_name.h"
#include "app/country_picker.h"
#include "core/calendar.h"
#include "core/i18n.h"
#include "core/icao_countries.h"
#include "core/text.h"

namespace pelmora {
namespace {

using TF = TripField;

// Built on the first call and shared by later ones, so the returned reference stays valid.
const std::vector<CountryChoice>& countryList() {
    static const std::vector<CountryChoice> choices = [] {
        std::vector<CountryChoice> out;
        for (const auto& c : icao::countries()) out.push_back({std::string(c.code), std::string(c.name)});
        return out;
    }();
    return choices;
}

Gtk::Label& captionLabel(const char* text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->add_css_class("caption-heading");
    return *label;
}

// These texts are both shown and stored. choice() finds a stored value again by exact comparison,
// so after rewording an entry, trips saved with the old text show nothing selected.
const std::vector<std::string> kPurposes{"HOLIDAY", "MEETING", "SPORTS", "BUSINESS", "INCENTIVE", "MEDICAL & WELLNESS",
                                         "EDUCATION", "CONVENTION", "EMPLOYMENT", "EXHIBITION", "TRANSIT", "OTHERS"};
const std::vector<std::string> kAccommodation{"HOTEL", "FRIEND'S HOUSE", "APARTMENT", "HOSTEL", "GUEST HOUSE",
                                              "OTHERS"};

}  // namespace

TripsScreen::TripsScreen(AppContext& ctx, std::function<void(const std::string&)> navigate)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0), ctx_(ctx), navigate_(std::move(navigate)) {
    set_name("trips-screen");
    new_.set_label(_("New trip"));
    save_.set_label(_("Save"));
    delete_.set_label(_("Delete"));
    use_.set_label(_("Use for Autofill"));
    auto* side = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    side->set_margin(12);
    side->set_size_request(260, -1);
    side->append(captionLabel(_("Trips")));
    list_.set_name("trip-list");
    list_.add_css_class("boxed-list");
    list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_child(list_);
    scroll->set_vexpand(true);
    side->append(*scroll);
    new_.set_name("new-trip");
    side->append(new_);
    append(*side);
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL));

    auto* editorScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    editorScroll->set_hexpand(true);
    // Must come before the first open(), which relies on the refills and cells registered while
    // the editor is built.
    editorScroll->set_child(buildEditor());
    append(*editorScroll);

    // Signal handlers
    new_.signal_clicked().connect(sigc::mem_fun(*this, &TripsScreen::onNew));
    save_.signal_clicked().connect(sigc::mem_fun(*this, &TripsScreen::onSave));
    delete_.signal_clicked().connect(sigc::mem_fun(*this, &TripsScreen::onDelete));
    use_.signal_clicked().connect(sigc::mem_fun(*this, &TripsScreen::onUse));
    // drawList() adds rows in the order of the trip list, so a row's index is also the trip's
    // index. The bounds check covers a row that no longer has a trip, and the local snapshot keeps
    // the trip alive while open() copies it.
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        const auto trips = ctx_.state.tripsProvider().get();
        const auto i = static_cast<std::size_t>(row->get_index());
        if (i < trips->size()) open(*trips->at(i));
    });
    // These handlers capture this, so the connections are kept for the destructor to cut.
    watches_.push_back(ctx_.state.tripsProvider().changed().connect([this] { drawList(); }));
    watches_.push_back(ctx_.state.activeTripIdProvider().changed().connect([this] { drawList(); }));
    watches_.push_back(ctx_.state.profilesProvider().changed().connect([this] { drawTravellers(); }));

    drawList();
    const auto trips = ctx_.state.tripsProvider().get();
    if (!trips->empty()) open(*trips->front());
    else onNew();
}

TripsScreen::~TripsScreen() {
    // The observed state is not owned by the screen; a change published later must not call into a
    // destroyed object.
    for (auto& c : watches_) c.disconnect();
}

Gtk::Widget& TripsScreen::buildEditor() {
    editor_.set_margin(16);
    title_.set_xalign(0);
    title_.add_css_class("title-2");
    editor_.append(title_);
    notice_.set_xalign(0);
    notice_.set_wrap(true);
    notice_.add_css_class("dim-label");
    notice_.set_text(_("Travel and accommodation are filled for every traveller of the trip; each traveller's "
                       "personal section comes from their profile."));
    editor_.append(notice_);

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_spacing(18);
    grid->set_row_spacing(6);
    grid->set_column_homogeneous(true);
    auto* boarded = Gtk::make_managed<CountryPicker>(countryList());
    boarded->set_name("countryBoarded");
    boarded->signalChosen().connect([this](const std::string& code) {
        draft_.countryBoarded = code;
        edited(TF::countryBoarded);
    });
    refills_.push_back([this, boarded] { boarded->setCode(draft_.countryBoarded); });
    auto* recent = Gtk::make_managed<Gtk::Entry>();
    recent->set_name("recentCountries");
    recent->set_placeholder_text("SGP, MYS");
    // Splits the text at commas and drops blank parts, so "SGP, ,MYS" gives two codes. Case is
    // left as typed, because checkTrip and onSave normalise the draft themselves.
    recent->signal_changed().connect([this, recent] {
        if (drawing_) return;
        draft_.recentCountries.clear();
        std::string text = recent->get_text();
        std::size_t start = 0;
        // The bound includes text.size() because start can land there: in "SGP," the comma is at
        // 3, so start becomes 4, the size. substr(4) is still legal and gives an empty part, which
        // is dropped before the loop ends.
        while (start <= text.size()) {
            const auto comma = text.find(',', start);
            const std::string part = trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!part.empty()) draft_.recentCountries.push_back(part);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        edited(TF::recentCountries);
    });
    refills_.push_back([this, recent] {
        std::string joined;
        for (const auto& c : draft_.recentCountries) joined += (joined.empty() ? "" : ", ") + c;
        recent->set_text(joined);
    });
    // Filling this table does more than lay out widgets: cell() registers the field in cells_, and
    // textEntry() and choice() each add a refill. A null on the right, as beside the trip name,
    // leaves the second column empty.
    const std::pair<Gtk::Widget*, Gtk::Widget*> rows[] = {
        {&cell(TF::name, _("Trip name"), textEntry(TF::name, &Trip::name, "Bangkok, December")), nullptr},
        {&cell(TF::arrivalDate, _("Date of arrival"), textEntry(TF::arrivalDate, &Trip::arrivalDate, "YYYY-MM-DD")),
         &cell(TF::departureDate, _("Date of departure (if known)"),
               textEntry(TF::departureDate, &Trip::departureDate, "YYYY-MM-DD"))},
        {&cell(TF::countryBoarded, _("Country where you boarded"), *boarded),
         &cell(TF::purpose, _("Purpose of travel"), choice(TF::purpose, &Trip::purpose, kPurposes))},
        {&cell(TF::travelMode, _("Mode of travel"), choice(TF::travelMode, &Trip::travelMode, travelModes())),
         &cell(TF::transportMode, _("Mode of transport"),
               textEntry(TF::transportMode, &Trip::transportMode, "COMMERCIAL FLIGHT"))},
        {&cell(TF::flightNo, _("Flight or vehicle no."), textEntry(TF::flightNo, &Trip::flightNo, "TG404")),
         &cell(TF::recentCountries, _("Countries stayed in, last 14 days"), *recent)},
        {&cell(TF::accommodationType, _("Type of accommodation"),
               choice(TF::accommodationType, &Trip::accommodationType, kAccommodation)),
         &cell(TF::province, _("Province"), textEntry(TF::province, &Trip::province, "Bangkok"))},
        {&cell(TF::district, _("District/area"), textEntry(TF::district, &Trip::district)),
         &cell(TF::subDistrict, _("Sub-district/sub-area"), textEntry(TF::subDistrict, &Trip::subDistrict))},
        {&cell(TF::postCode, _("Post code"), textEntry(TF::postCode, &Trip::postCode, "10330")),
         &cell(TF::address, _("Address"), textEntry(TF::address, &Trip::address))},
    };
    int row = 0;
    for (const auto& [left, right] : rows) {
        grid->attach(*left, 0, row);
        if (right) grid->attach(*right, 1, row);
        ++row;
    }
    editor_.append(*grid);
    editor_.append(cell(TF::travellers, _("Travellers (up to 10, filled in this order)"), buildTravellers()));

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    delete_.set_name("delete-trip");
    use_.set_name("use-trip");
    save_.set_name("save-trip");
    save_.add_css_class("suggested-action");
    buttons->append(delete_);
    buttons->append(use_);
    buttons->append(save_);
    editor_.append(*buttons);
    return editor_;
}

Gtk::Widget& TripsScreen::cell(TripField field, const char* caption, Gtk::Widget& input) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    box->set_name("cell-" + std::string(tripFieldName(field)));
    box->append(captionLabel(caption));
    box->append(input);
    setAccessibleName(input, caption);  // the caption above is not tied to the control for a screen reader
    auto* message = Gtk::make_managed<Gtk::Label>();
    message->set_name("message");
    message->set_xalign(0);
    message->set_wrap(true);
    message->add_css_class("caption");
    message->set_visible(false);
    box->append(*message);
    // These are plain pointers to managed widgets, which belong to their parents, so they hold as
    // long as the box stays in the editor. The message starts hidden; drawMessages() decides when
    // it appears.
    cells_[field] = Cell{&input, message, false};
    return *box;
}

Gtk::Entry& TripsScreen::textEntry(TripField field, std::string Trip::*member, const char* placeholder) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name(std::string(tripFieldName(field)));
    entry->set_placeholder_text(placeholder);
    // set_text() in the refill also raises this signal. Without the drawing_ guard, opening a trip
    // would mark its fields as touched and show errors before the user had typed anything.
    entry->signal_changed().connect([this, entry, field, member] {
        if (drawing_) return;
        draft_.*member = entry->get_text();
        edited(field);
    });
    refills_.push_back([this, entry, member] { entry->set_text(draft_.*member); });
    return *entry;
}

Gtk::Widget& TripsScreen::choice(TripField field, std::string Trip::*member, const std::vector<std::string>& options) {
    std::vector<Glib::ustring> items(options.begin(), options.end());
    auto* picker = Gtk::make_managed<Gtk::DropDown>(items);
    picker->set_name(std::string(tripFieldName(field)));
    // The options are captured by copy because the handler outlives this call and the caller's
    // vector might not.
    picker->property_selected().signal_changed().connect([this, picker, field, member, options] {
        if (drawing_) return;
        const guint i = picker->get_selected();
        // With nothing selected, the index is GTK_INVALID_LIST_POSITION, the largest guint, so it
        // fails the test and the draft gets an empty text. For the purposes, index 3 gives
        // "BUSINESS".
        draft_.*member = i < options.size() ? options[i] : "";
        edited(field);
    });
    refills_.push_back([this, picker, member, options] {
        // A draft value that is not among the options shows as no selection; the draft itself
        // keeps it until the user picks another.
        guint selected = GTK_INVALID_LIST_POSITION;
        for (guint i = 0; i < options.size(); ++i)
            if (options[i] == draft_.*member) selected = i;
        picker->set_selected(selected);
    });
    return *picker;
}

Gtk::Widget& TripsScreen::buildTravellers() {
    // Returned without rows and without a refill: the rows depend on the profiles, so open() and
    // the profile watch call drawTravellers() instead.
    travellers_.set_name("travellers");
    return travellers_;
}

// One row per profile: ticked ones travel, in the order they were ticked.
void TripsScreen::drawTravellers() {
    while (auto* child = travellers_.get_first_child()) travellers_.remove(*child);
    const auto profiles = ctx_.state.profilesProvider().get();
    for (const auto& p : *profiles) {
        // The number before a name is the position in the draft: with travellers B, A the row for
        // A reads "2. " and then the name. Rows themselves follow the profile list, not the travel
        // order.
        const auto& t = draft_.travellers;
        const auto at = std::find(t.begin(), t.end(), p->id);
        auto* check = Gtk::make_managed<Gtk::CheckButton>(
            (at != t.end() ? std::to_string(at - t.begin() + 1) + ". " : std::string()) + p->displayName());
        check->set_name("traveller-" + p->id);
        // Set before the handler is connected, so drawing a ticked row does not count as an edit.
        check->set_active(at != t.end());
        check->signal_toggled().connect([this, check, id = p->id] {
            if (check->get_active()) {
                if (std::find(draft_.travellers.begin(), draft_.travellers.end(), id) == draft_.travellers.end())
                    draft_.travellers.push_back(id);
            } else {
                // Removing an id closes the gap: without B, the list A, B, C makes C number 2,
                // which is why all rows are redrawn and not just this one.
                std::erase(draft_.travellers, id);
            }
            edited(TF::travellers);
            // Redrawing removes this button: do it once the toggle has been handled.
            Glib::signal_idle().connect_once([this] { drawTravellers(); });
        });
        travellers_.append(*check);
    }
}

std::vector<std::string> TripsScreen::profileIds() const {
    std::vector<std::string> ids;
    for (const auto& p : *ctx_.state.profilesProvider().get()) ids.push_back(p->id);
    return ids;
}

void TripsScreen::edited(TripField field) {
    cells_[field].touched = true;
    drawMessages();
}

void TripsScreen::drawMessages() {
    // checkTrip can give several messages for a field, but a cell has one label, so the first is
    // kept.
    std::map<TripField, TripMessage> first;
    for (const auto& m : checkTrip(draft_, localToday(), profileIds()))
        if (!first.count(m.field)) first.emplace(m.field, m);
    for (auto& [field, cell] : cells_) {
        auto it = first.find(field);
        // Errors wait until the field is touched or a save has failed, so a new trip does not open
        // with a complaint about its empty name. Warnings show at once.
        const bool show = it != first.end() && (cell.touched || showAll_ || it->second.kind == FieldMessage::Kind::Warning);
        cell.message->set_visible(show);
        // Both classes are cleared first because a message can change kind: moving the arrival
        // from yesterday to five days ahead turns an error into a warning.
        cell.message->remove_css_class("error");
        cell.message->remove_css_class("warning");
        if (!show) continue;
        cell.message->set_text(it->second.text);
        cell.message->add_css_class(it->second.kind == FieldMessage::Kind::Error ? "error" : "warning");
    }
}

void TripsScreen::drawList() {
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    const auto trips = ctx_.state.tripsProvider().get();
    const auto active = ctx_.state.activeTripIdProvider().get();
    for (const auto& t : *trips) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_margin(8);
        // The count is passed twice: ngettext uses it to choose the plural form, formatText to
        // fill in the number.
        const std::string people = formatText(
            ngettext("%zu traveller", "%zu travellers", t->travellers.size()), t->travellers.size());
        // With no active trip the optional is empty and equals no id, so no row gets the tick.
        label->set_text((active == t->id ? "\u2713 " : "") + t->name + "\n" + t->arrivalDate + " \u2022 " + people);
        list_.append(*label);
    }
    // A draft without an id has not been stored, so there is nothing to use or delete yet.
    use_.set_sensitive(!draft_.id.empty());
    delete_.set_sensitive(!draft_.id.empty());
}

void TripsScreen::open(const Trip& trip) {
    // The draft is replaced first, since everything below draws from it.
    draft_ = trip;
    showAll_ = false;
    for (auto& [field, cell] : cells_) cell.touched = false;
    // Tells the text and choice handlers that the coming changes are not the user's.
    drawing_ = true;
    for (const auto& refill : refills_) refill();
    drawing_ = false;
    title_.set_text(trip.id.empty() ? _("New trip") : trip.name);
    drawTravellers();
    drawMessages();
    // Needed even when the trips are unchanged, because the buttons follow the new draft's id.
    drawList();
}

void TripsScreen::onNew() {
    Trip t;
    // The id stays empty, which makes the repository add the trip on save. Arriving today is 0
    // days ahead and so raises no message.
    t.arrivalDate = isoDate(localToday());
    t.travelMode = "AIR";
    if (auto id = ctx_.state.activeProfileIdProvider().get()) t.travellers.push_back(*id);
    open(t);
}

void TripsScreen::onSave() {
    const auto messages = checkTrip(draft_, localToday(), profileIds());
    if (hasErrors(messages)) {
        showAll_ = true;
        drawMessages();
        // Messages come in field order, so the focus goes to the first field with an error;
        // warnings are passed over.
        for (const auto& m : messages)
            if (m.kind == FieldMessage::Kind::Error) {
                cells_[m.field].input->grab_focus();
                break;
            }
        return;
    }
    // Opening the stored copy gives the draft its new id; without that, a second Save would add
    // the trip again. When the edited trip is gone, save() gives null and the draft stays as it
    // is.
    if (auto stored = ctx_.state.tripsProvider().save(normalisedTrip(draft_))) open(*stored);
}

void TripsScreen::onDelete() {
    if (draft_.id.empty()) return;
    ctx_.state.tripsProvider().remove(draft_.id);
    // Starts a fresh draft so that the editor does not hold the id of a removed trip, which the
    // repository would no longer find on save.
    onNew();
}

void TripsScreen::onUse() {
    if (draft_.id.empty()) return;
    // Only the id is passed on, so edits not yet saved are not part of the trip that is used.
    ctx_.state.activeTripIdProvider().set(draft_.id);
    navigate_("/");
}

}  // namespace pelmora
