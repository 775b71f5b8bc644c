// Every control of each screen has a name a screen reader can speak and a tooltip: a button
// that shows only an icon has no text of its own to be named by.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profiles_screen.h"
#include "features/trips/trips_screen.h"
#include "support/real_browser_screen.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

bool hasText(Gtk::Widget& w) {
    return !test::findWidgets<Gtk::Label>(w, [](Gtk::Label& l) { return !l.get_text().empty(); }).empty();
}

bool named(Gtk::Widget& w) {
    return gtk_test_accessible_has_property(GTK_ACCESSIBLE(w.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL);
}

std::string describe(Gtk::Widget& w) {
    std::string d = G_OBJECT_TYPE_NAME(w.gobj());
    if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && !b->get_icon_name().empty()) d += " " + b->get_icon_name();
    if (!w.get_tooltip_text().empty()) d += " \"" + w.get_tooltip_text() + "\"";
    for (auto* p = w.get_parent(); p; p = p->get_parent())
        if (!p->get_name().empty() && p->get_name() != G_OBJECT_TYPE_NAME(p->gobj())) {
            d += " in " + p->get_name();
            break;
        }
    return d;
}

// Icon-only buttons, switches, drop-downs and text fields on screen without a name or a tooltip.
// A control that is not shown (a closed pop-up's, one GTK keeps hidden) cannot be reached.
std::vector<std::string> unnamedControls(Gtk::Widget& root) {
    std::vector<std::string> faults;
    for (auto* b : test::findWidgets<Gtk::Button>(root, test::shownOnScreen)) {
        if (hasText(*b)) continue;
        if (!named(*b)) faults.push_back("no accessible name: " + describe(*b));
        if (b->get_tooltip_text().empty()) faults.push_back("no tooltip: " + describe(*b));
    }
    auto check = [&](Gtk::Widget& w) {
        if (!named(w)) faults.push_back("no accessible name: " + describe(w));
    };
    for (auto* w : test::findWidgets<Gtk::Switch>(root, test::shownOnScreen)) check(*w);
    for (auto* w : test::findWidgets<Gtk::DropDown>(root, test::shownOnScreen)) check(*w);
    // gtkmm 4.8 wraps a search entry as a Gtk::Entry, which it is not in GTK: both kinds come here.
    for (auto* w : test::findWidgets<Gtk::Entry>(root, test::shownOnScreen)) check(*w);
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A screen drawn in a window of its own until the test ends.
struct ScreenInWindow {
    Gtk::Window window;
    Gtk::Widget* screen;
    explicit ScreenInWindow(Gtk::Widget* s) : screen(s) {
        window.set_default_size(1100, 800);
        window.set_child(*screen);
        window.present();
        test::pumpFor(300ms);
    }
    ~ScreenInWindow() { window.unset_child(); }
};

}  // namespace

TEST(AccessibleControls, TheBrowserScreenNamesEveryControl) {
    test::RealScreen s("http://tm30.immigration.go.th/tm30/");
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage("http://tm30.immigration.go.th/tm30/"));
    s.screen->showFindBar();  // its controls too
    test::pumpFor(300ms);
    const auto faults = unnamedControls(*s.screen);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(AccessibleControls, TheProfilesScreenNamesEveryControl) {
    AppContext ctx;
    ctx.state.profilesProvider().add(seedProfile());
    ScreenInWindow shown(Gtk::make_managed<ProfilesScreen>(ctx, [](const std::string&) {}));
    ASSERT_FALSE(test::findWidgets<Gtk::Button>(*shown.screen, [](Gtk::Button& b) { return !hasText(b); }).empty())
        << "no row was drawn";
    const auto faults = unnamedControls(*shown.screen);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(AccessibleControls, TheProfileEditorNamesEveryControl) {
    ProfileEditorModel model(seedProfile());
    model.addPhone("+66 81 234 5678");
    model.addPhone("+66 89 765 4321");
    Completion<std::optional<PassportProfile>> done;
    ProfileEditorScreen editor("Edit profile", model, done);
    editor.present();
    test::pumpFor(300ms);
    const auto faults = unnamedControls(editor);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(AccessibleControls, TheTripsScreenNamesEveryControl) {
    AppContext ctx;
    ctx.state.overrideRepository(std::make_shared<InMemoryProfileRepository>());
    ctx.state.profilesProvider().add(seedProfile());
    ScreenInWindow shown(Gtk::make_managed<TripsScreen>(ctx, [](const std::string&) {}));
    ASSERT_FALSE(test::findWidgets<Gtk::Entry>(*shown.screen, test::shownOnScreen).empty()) << "no editor was drawn";
    const auto faults = unnamedControls(*shown.screen);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Tab goes through the toolbar left to right, as it is drawn.
TEST(AccessibleControls, TabFollowsTheToolbarsOrderOnScreen) {
    test::RealScreen s("http://tm30.immigration.go.th/tm30/");
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage("http://tm30.immigration.go.th/tm30/"));
    auto entries = test::findWidgets<Gtk::Entry>(*s.screen, [](Gtk::Entry& e) {
        return GTK_IS_ENTRY(e.gobj()) && e.get_placeholder_text().raw() == "Search or enter address";
    });
    ASSERT_EQ(entries.size(), 1u);
    Gtk::Widget* toolbar = entries[0]->get_parent();
    auto reload = test::findWidgets<Gtk::Button>(
        *toolbar, [](Gtk::Button& b) { return b.get_tooltip_text().raw() == "Reload"; });
    ASSERT_EQ(reload.size(), 1u);
    std::vector<Gtk::Widget*> visited;
    reload[0]->grab_focus();
    double lastX = -1;
    for (int i = 0; i < 5; ++i) {
        auto* focus = s.window.get_focus();
        if (!focus || !focus->is_ancestor(*toolbar)) break;
        double x = 0, y = 0;
        ASSERT_TRUE(focus->translate_coordinates(*toolbar, 0, 0, x, y));
        EXPECT_GT(x, lastX) << describe(*focus) << " comes after a control to its right";
        lastX = x;
        visited.push_back(focus);
        s.window.child_focus(Gtk::DirectionType::TAB_FORWARD);
    }
    // Reload, the address, the profile picker, "Create profile", "Edit profile".
    EXPECT_EQ(visited.size(), 5u) << "Tab left the toolbar after " << visited.size() << " controls";
}
