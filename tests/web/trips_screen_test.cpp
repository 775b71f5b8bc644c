// The trips screen as a user meets it: a new trip with three travellers is saved once its
// answers pass the checks, a date in the past keeps it from being saved with its message at
// the field, and "Use for Autofill" makes it the active trip.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/country_picker.h"
#include "core/calendar.h"
#include "features/trips/trips_screen.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// Depth-first search, the widget itself first, then its children in order; the first match wins
// and null means none. GTK gives a widget without a name its type name, so search for names the
// screen sets itself.
Gtk::Widget* findNamed(Gtk::Widget& w, const std::string& name) {
    if (std::string(w.get_name()) == name) return &w;
    for (auto* c = w.get_first_child(); c; c = c->get_next_sibling())
        if (auto* hit = findNamed(*c, name)) return hit;
    return nullptr;
}

// The other fields, id included, are the seed's.
PassportProfile traveller(const char* passportNo, const char* last) {
    PassportProfile p = seedProfile();
    p.passportNo = passportNo;
    p.lastName = last;
    return p;
}

// Shows the screen in a real window over an in-memory repository. The window holds the managed
// screen, so the raw pointer is good as long as the window keeps its child. The destructor
// destroys the window first, while ctx and navigated, which the screen refers to, still exist.
struct ScreenRun {
    AppContext ctx;
    std::string navigated;
    Gtk::Window window;
    TripsScreen* screen = nullptr;

    ScreenRun() {
        // Replaced before the profiles are added, so they go to the in-memory repository.
        ctx.state.overrideRepository(std::make_shared<InMemoryProfileRepository>());
        ctx.state.profilesProvider().add(traveller("533401872", "HARGREAVE"));
        ctx.state.profilesProvider().add(traveller("TR7730215", "MORISAWA"));
        screen = Gtk::make_managed<TripsScreen>(ctx, [this](const std::string& p) { navigated = p; });
        window.set_child(*screen);
        window.set_default_size(1100, 800);
        window.present();
        test::pumpFor(100ms);
    }
    ~ScreenRun() { window.destroy(); }
    template <typename W> W& widget(const std::string& name) {
        auto* w = dynamic_cast<W*>(findNamed(*screen, name));
        if (!w) throw std::runtime_error("no widget " + name);
        return *w;
    }
    void type(const std::string& name, const std::string& text) { widget<Gtk::Entry>(name).set_text(text); }
    // Emits the signal directly: the handlers have run when this returns, and neither focus nor
    // the button's sensitivity plays a part.
    void click(const std::string& name) { g_signal_emit_by_name(widget<Gtk::Button>(name).gobj(), "clicked"); }
    // Every cell names its label "message", so the search starts at the field's own cell.
    Gtk::Label& message(const std::string& field) {
        return dynamic_cast<Gtk::Label&>(*findNamed(widget<Gtk::Box>("cell-" + field), "message"));
    }
    std::vector<std::string> profileIds() {
        std::vector<std::string> ids;
        for (const auto& p : *ctx.state.profilesProvider().get()) ids.push_back(p->id);
        return ids;
    }
};

}  // namespace

TEST(TripsScreen, ANewTripWithThreeTravellersIsSavedAndUsedForAutofill) {
    ScreenRun run;
    const auto ids = run.profileIds();
    run.type("name", "Bangkok");
    // Today meets both date rules that the second test breaks: it is not past and lies within the
    // 3 days.
    run.type("arrivalDate", isoDate(localToday()));
    run.widget<Gtk::DropDown>("purpose").set_selected(0);
    run.widget<Gtk::DropDown>("accommodationType").set_selected(0);
    run.type("province", "Bangkok");
    run.type("postCode", "10330");
    run.type("recentCountries", "sgp, MYS");
    // The active profile (the seed) is in a new trip already; the two others are ticked.
    run.widget<Gtk::CheckButton>("traveller-" + ids[1]).set_active(true);
    // The loop runs between the ticks and widget() searches again for the next box, so no
    // reference is held across a change of the screen.
    test::pumpFor(50ms);
    run.widget<Gtk::CheckButton>("traveller-" + ids[2]).set_active(true);
    test::pumpFor(50ms);
    // The boarding country is still missing: nothing is saved, the message is at the field.
    run.click("save-trip");
    EXPECT_TRUE(run.ctx.state.tripsProvider().get()->empty());
    EXPECT_TRUE(run.message("countryBoarded").get_visible());
    EXPECT_EQ(run.message("countryBoarded").get_text(), "Choose a country from the list");

    // Stands for a choice in the picker's list, which the test does not open.
    run.widget<CountryPicker>("countryBoarded").signalChosen().emit("SGP");
    run.click("save-trip");
    auto trips = run.ctx.state.tripsProvider().get();
    // ASSERT, because front() below needs an element.
    ASSERT_EQ(trips->size(), 1u);
    const Trip& saved = *trips->front();
    EXPECT_EQ(saved.name, "Bangkok");
    EXPECT_EQ(saved.purpose, "HOLIDAY");
    // The test never chooses a travel mode; AIR is what a new trip starts with.
    EXPECT_EQ(saved.travelMode, "AIR");
    EXPECT_EQ(saved.countryBoarded, "SGP");
    // "sgp, MYS" was typed: the codes are split at the comma, trimmed and put in upper case.
    EXPECT_EQ(saved.recentCountries, (std::vector<std::string>{"SGP", "MYS"}));
    EXPECT_EQ(saved.travellers, ids);

    run.click("use-trip");
    EXPECT_EQ(run.ctx.state.activeTripIdProvider().get(), saved.id);
    EXPECT_EQ(run.navigated, "/");
}

TEST(TripsScreen, AnArrivalInThePastIsRefusedAndOneTooFarAheadIsWarnedOf) {
    ScreenRun run;
    run.type("arrivalDate", "2020-01-01");
    // No save is clicked here: changing the text is enough to bring up the message.
    EXPECT_EQ(run.message("arrivalDate").get_text(), "The date of arrival must not be in the past");
    EXPECT_TRUE(run.message("arrivalDate").has_css_class("error"));
    // Days are added on sys_days, which carries over month ends: 25 January plus 10 days is 4
    // February.
    const auto later = std::chrono::sys_days(localToday()) + std::chrono::days(10);
    run.type("arrivalDate", isoDate(std::chrono::year_month_day(later)));
    EXPECT_EQ(run.message("arrivalDate").get_text(),
              "The arrival card can be submitted only within 3 days before arrival");
    EXPECT_TRUE(run.message("arrivalDate").has_css_class("warning"));
}
