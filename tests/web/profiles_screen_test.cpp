// The profiles screen's list: rows show each profile, a tap makes it active, the bin deletes it,
// and the rows on screen follow every change.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/app_context.h"
#include "features/profiles/profiles_screen.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

template <typename W> void collect(Gtk::Widget& w, std::vector<W*>& out) {
    if (auto* hit = dynamic_cast<W*>(&w)) out.push_back(hit);
    for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) collect(*c, out);
}

struct Stage {
    AppContext ctx;
    Gtk::Window window;
    std::unique_ptr<ProfilesScreen> screen;

    explicit Stage(std::vector<std::string> names = {"ANNA", "BORIS", "CHEN"}) {
        for (const auto& name : names) {
            PassportProfile p = seedProfile();
            p.firstName = name;
            p.passportNo = "P" + name;
            ctx.state.profilesProvider().add(p);
        }
        screen = std::make_unique<ProfilesScreen>(ctx, [](const std::string&) {});
        window.set_default_size(900, 700);
        window.set_child(*screen);
        window.present();
        settle();
    }
    ~Stage() { window.unset_child(); }
    void settle() { test::pumpFor(300ms); }
    Gtk::ListView& list() {
        std::vector<Gtk::ListView*> found;
        collect(*screen, found);
        return *found.at(0);
    }
    // The heading labels on screen, top to bottom.
    std::vector<std::string> titles() {
        std::vector<Gtk::Label*> labels;
        collect(list(), labels);
        std::vector<std::string> out;
        for (auto* l : labels)
            if (l->has_css_class("heading")) out.push_back(l->get_text());
        return out;
    }
    std::string idOf(std::size_t i) { return ctx.state.profilesProvider().get()->at(i)->id; }
};

}  // namespace

TEST(ProfilesScreenList, RowsFollowTapsDeletionsAndNewProfiles) {
    Stage s;
    const auto all = s.ctx.state.profilesProvider().get();
    ASSERT_EQ(all->size(), 4u);  // the seed profile and three more
    std::vector<std::string> expected;
    for (const auto& p : *all) expected.push_back(p->displayName());
    EXPECT_EQ(s.titles(), expected);

    // A tap on the third row makes its profile active, and only that row wears the marker.
    g_signal_emit_by_name(s.list().gobj(), "activate", 2u);
    EXPECT_EQ(s.ctx.state.activeProfileIdProvider().get(), s.idOf(2));
    s.settle();
    std::vector<Gtk::Image*> images;
    collect(s.list(), images);
    int marked = 0;
    for (auto* img : images) marked += img->has_css_class("pelmora-active-marker");
    EXPECT_EQ(marked, 1);

    // The bin of the second row deletes that profile.
    std::vector<Gtk::Button*> buttons, bins;
    collect(s.list(), buttons);
    for (auto* b : buttons)
        if (b->get_icon_name() == "user-trash-symbolic") bins.push_back(b);
    ASSERT_EQ(bins.size(), 4u);
    const std::string second = s.idOf(1);
    g_signal_emit_by_name(bins[1]->gobj(), "clicked");
    s.settle();
    for (const auto& p : *s.ctx.state.profilesProvider().get()) EXPECT_NE(p->id, second);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(s.titles(), expected);

    // A new profile appears at the end.
    PassportProfile added = seedProfile();
    added.firstName = "DARA";
    added.passportNo = "PDARA";
    s.ctx.state.profilesProvider().add(added);
    s.settle();
    expected.push_back(s.ctx.state.profilesProvider().get()->back()->displayName());
    EXPECT_EQ(s.titles(), expected);
}

// With a thousand profiles the list makes rows only for what is on screen, and the last
// profile can still be picked and deleted.
TEST(ProfilesScreenList, AThousandProfilesStayUsable) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("T" + std::to_string(i));
    Stage s(names);
    ASSERT_EQ(s.ctx.state.profilesProvider().get()->size(), 1001u);
    const auto shown = s.titles();
    EXPECT_FALSE(shown.empty());
    // GTK keeps some 200 rows around the visible ones; a list that made every row would hold 1,001.
    EXPECT_LT(shown.size(), 400u) << "rows are made for every profile, not only the visible ones";
    EXPECT_EQ(shown.front(), s.ctx.state.profilesProvider().get()->front()->displayName());

    g_signal_emit_by_name(s.list().gobj(), "activate", 1000u);
    EXPECT_EQ(s.ctx.state.activeProfileIdProvider().get(), s.idOf(1000));

    const std::string last = s.idOf(1000);
    s.ctx.state.profilesProvider().remove(last);
    s.settle();
    EXPECT_EQ(s.ctx.state.profilesProvider().get()->size(), 1000u);
    EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(s.list().get_model()->gobj())), 1000u);
}
