/*
 * Shows the profiles as a scrolling list with a browser button floating over it. Control runs in a
 * loop: a tap or a bin click changes the shared state through model_, the state's changed signals
 * call rebuild, and rebuild brings rows_ and items_ in line with the model. The list view then has
 * bindRow fill the widgets that setupRow built. rows_ and items_ must keep the same length and
 * order, because a position in one is used as an index into the other.
 */
#include "features/profiles/profiles_screen.h"

#include <algorithm>

#include "app/accessible_name.h"
#include "app/icon_image.h"
#include "core/i18n.h"

namespace pelmora {

// model_ keeps a reference to ctx.state, so the state must outlive the screen.
ProfilesScreen::ProfilesScreen(AppContext& ctx, std::function<void(const std::string&)> navigate)
    : model_(ctx.state), navigate_(std::move(navigate)) {
    set_name("profiles-screen");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* title = Gtk::make_managed<Gtk::Label>(_("Pelmora \u2022 Profiles"));
    title->add_css_class("title-2");
    title->add_css_class("pelmora-screen-title");
    title->set_xalign(0);
    column->append(*title);

    items_ = Gtk::StringList::create({});
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect(sigc::mem_fun(*this, &ProfilesScreen::setupRow));
    factory->signal_bind().connect(sigc::mem_fun(*this, &ProfilesScreen::bindRow));
    // NoSelection fits because the highlighted profile is the active one from the shared state,
    // which bindRow draws; a click activates a row without selecting it.
    list_.set_model(Gtk::NoSelection::create(items_));
    list_.set_factory(factory);
    list_.set_single_click_activate(true);
    list_.add_css_class("pelmora-profile-list");
    list_.signal_activate().connect([this](guint position) {
        if (position < rows_.size()) model_.tap(rows_[position].id);
    });
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(list_);
    scroller->set_vexpand(true);
    column->append(*scroller);
    set_child(*column);

    auto* fab = Gtk::make_managed<Gtk::Button>();
    auto* fabContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    fabContent->append(*iconImage("web-browser-symbolic"));
    fabContent->append(*Gtk::make_managed<Gtk::Label>(_("Open Browser")));
    fab->set_child(*fabContent);
    fab->add_css_class("pelmora-fab");
    fab->set_halign(Gtk::Align::END);
    fab->set_valign(Gtk::Align::END);
    fab->set_margin(24);
    fab->signal_clicked().connect([this] { navigate_("/"); });
    add_overlay(*fab);

    // The screen is a trackable: these connections end with it.
    ctx.state.profilesProvider().changed().connect(sigc::mem_fun(*this, &ProfilesScreen::rebuild));
    ctx.state.activeProfileIdProvider().changed().connect(sigc::mem_fun(*this, &ProfilesScreen::rebuild));
    // Nothing above fills the list: the first rows come from this call, later ones through the two
    // signals.
    rebuild();
}

// Compares a fresh list from the model with rows_ and splices only the differences into items_, so
// untouched rows need no new binding.
void ProfilesScreen::rebuild() {
    auto rows = model_.rows();
    const bool sameIds = rows.size() == rows_.size() &&
                         std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [](const ProfileRow& a, const ProfileRow& b) { return a.id == b.id; });
    if (sameIds) {
        // Only the rows whose content changed (a new active marker) are bound again.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].title == rows_[i].title && rows[i].subtitle == rows_[i].subtitle &&
                rows[i].active == rows_[i].active)
                continue;
            // rows_ is updated before the splice because bindRow reads its data from there.
            // Replacing an entry with the same id still counts as a change, so the list view binds
            // that position again. Moving the marker from row 0 to row 2 splices positions 0 and 2
            // and skips 1.
            rows_[i] = rows[i];
            items_->splice(static_cast<guint>(i), 1, {Glib::ustring(rows[i].id)});
        }
        return;
    }
    // Profiles added or removed: replace only the stretch between the unchanged start and end.
    auto same = [](const ProfileRow& a, const ProfileRow& b) {
        return a.id == b.id && a.title == b.title && a.subtitle == b.subtitle && a.active == b.active;
    };
    // For old rows A B C and new rows A C, head is 1 and tail is 1, so no keys are added and one
    // entry is removed at position 1. The tail loop stops at what head left over; otherwise going
    // from A A to A would count the one new row twice and the sizes below would wrap round.
    std::size_t head = 0, tail = 0;
    while (head < rows.size() && head < rows_.size() && same(rows[head], rows_[head])) ++head;
    while (tail < rows.size() - head && tail < rows_.size() - head &&
           same(rows[rows.size() - 1 - tail], rows_[rows_.size() - 1 - tail]))
        ++tail;
    std::vector<Glib::ustring> keys;
    for (std::size_t i = head; i < rows.size() - tail; ++i) keys.emplace_back(rows[i].id);
    // This needs the old length, so it is worked out before rows_ takes the new rows.
    const auto removed = static_cast<guint>(rows_.size() - head - tail);
    rows_ = std::move(rows);
    items_->splice(static_cast<guint>(head), removed, keys);
}

// Builds the empty widgets of one reusable row and connects its bin. bindRow finds the parts by
// their place in the box, so a change of order here must be made there too.
void ProfilesScreen::setupRow(const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    box->add_css_class("pelmora-profile-row");
    auto* marker = iconImage("avatar-default-symbolic");
    marker->set_pixel_size(24);
    box->append(*marker);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    text->set_hexpand(true);
    auto* title = Gtk::make_managed<Gtk::Label>();
    title->set_xalign(0);
    title->add_css_class("heading");
    title->set_ellipsize(Pango::EllipsizeMode::END);
    auto* subtitle = Gtk::make_managed<Gtk::Label>();
    subtitle->set_xalign(0);
    subtitle->add_css_class("dim-label");
    subtitle->set_ellipsize(Pango::EllipsizeMode::END);
    text->append(*title);
    text->append(*subtitle);
    box->append(*text);
    auto* del = Gtk::make_managed<Gtk::Button>();
    del->set_icon_name("user-trash-symbolic");
    nameIconControl(*del, _("Delete profile"));
    del->add_css_class("flat");
    del->set_valign(Gtk::Align::CENTER);
    // The item is rebound to other rows as the list scrolls: look the id up at the click.
    Gtk::ListItem* raw = item.get();
    // The item holds this button through its child, so a counted reference to the item in the
    // handler would form a cycle and keep both alive; hence the plain pointer. An item without a
    // position reports the largest guint, which the bounds check turns away.
    del->signal_clicked().connect([this, raw] {
        const guint position = raw->get_position();
        if (position < rows_.size()) model_.remove(rows_[position].id);
    });
    box->append(*del);
    item->set_child(*box);
}

// Walks the children in the order setupRow added them: the image, then the text box with title and
// subtitle. If a part is not found where expected, the row is left as it was.
void ProfilesScreen::bindRow(const Glib::RefPtr<Gtk::ListItem>& item) {
    const guint position = item->get_position();
    auto* box = item->get_child();
    if (!box || position >= rows_.size()) return;
    const ProfileRow& r = rows_[position];
    auto* marker = dynamic_cast<Gtk::Image*>(box->get_first_child());
    auto* text = marker ? marker->get_next_sibling() : nullptr;
    auto* title = text ? dynamic_cast<Gtk::Label*>(text->get_first_child()) : nullptr;
    auto* subtitle = title ? dynamic_cast<Gtk::Label*>(title->get_next_sibling()) : nullptr;
    if (!marker || !title || !subtitle) return;
    marker->set_from_icon_name(r.active ? "emblem-ok-symbolic" : "avatar-default-symbolic");
    // The widgets may have shown another row before, so the class has to be taken off as well as
    // put on.
    if (r.active) marker->add_css_class("pelmora-active-marker");
    else marker->remove_css_class("pelmora-active-marker");
    title->set_text(r.title);
    subtitle->set_text(r.subtitle);
}

}  // namespace pelmora
