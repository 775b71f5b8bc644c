/*
 * Builds the browser screen's widgets and keeps them in step with BrowserScreenState. Control goes
 * in a circle: a widget's signal calls the state, and redraw() writes the state's values back into
 * the widgets. While it does, drawing_ is true, and the handlers that test it ignore changes that
 * did not come from the user. The id and URL lists beside the pickers turn a position back into an
 * item, so each must change together with its picker's model. The web view is made at the end of
 * the first redraw that finds the state ready for it.
 */
#include "features/browser/browser_screen.h"

#include <algorithm>

#include "app/accessible_name.h"
#include "app/icon_image.h"
#include "core/completion.h"
#include "core/embedded.h"
#include "core/i18n.h"
#include "features/browser/country_bookmarks.h"
#include "features/profiles/profile_editor_screen.h"

namespace pelmora {
namespace {

// Returns the outer box, not the child, so a caller that wants the whole group to expand or keep a
// width sets that on the result. The box and label are managed and go with their parent.
Gtk::Widget& captioned(const char* caption, Gtk::Widget& child) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    auto* label = Gtk::make_managed<Gtk::Label>(caption);
    label->set_xalign(0);
    label->add_css_class("caption");
    label->add_css_class("dim-label");
    box->append(*label);
    box->append(child);
    return *box;
}

Gtk::Widget* makeLogo() {
    auto bytes = embeddedFile("assets/logo.png");
    // Glib::Bytes::create copies the data, so the texture does not depend on the embedded buffer.
    auto gbytes = Glib::Bytes::create(bytes.data(), bytes.size());
    auto* logo = Gtk::make_managed<Gtk::Image>();
    logo->set(Gdk::Texture::create_from_bytes(gbytes));
    logo->set_pixel_size(24);
    logo->set_valign(Gtk::Align::CENTER);
    return logo;
}

// Items that ellipsize instead of widening the picker; `pressed` (if any) hears a press on an item.
Glib::RefPtr<Gtk::SignalListItemFactory> ellipsizingItems(std::function<void(guint position)> pressed = {}) {
    auto factory = Gtk::SignalListItemFactory::create();
    // Setup runs once for each row widget, and GTK reuses rows for different items. That is why
    // the press handler asks for the position when pressed and does not capture it here.
    factory->signal_setup().connect([pressed](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        if (pressed) {
            auto click = Gtk::GestureClick::create();
            // The item outlives its label, which holds this gesture.
            Gtk::ListItem* raw = item.get();
            click->signal_pressed().connect([raw, pressed](int, double, double) { pressed(raw->get_position()); });
            label->add_controller(click);
        }
        item->set_child(*label);
    });
    // Runs each time a row is given an item, and puts that item's text into the label made at
    // setup.
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto obj = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        if (auto* label = dynamic_cast<Gtk::Label*>(item->get_child()); label && obj)
            label->set_text(obj->get_string());
    });
    return factory;
}

// The first button under `root` that shows `icon`.
Gtk::Button* buttonWithIcon(Gtk::Widget& root, const char* icon) {
    // Searches depth first, starting with the root itself, and gives null when no button shows the
    // icon. The button still belongs to its parent.
    if (auto* b = dynamic_cast<Gtk::Button*>(&root); b && b->get_icon_name() == icon) return b;
    for (auto* c = root.get_first_child(); c; c = c->get_next_sibling())
        if (auto* hit = buttonWithIcon(*c, icon)) return hit;
    return nullptr;
}

// This factory serves both the closed button and the open list, unless the drop-down is also given
// a list factory, as the site picker is.
void useEllipsizingItems(Gtk::DropDown& dd) { dd.set_factory(ellipsizingItems()); }

// Replaces all the items in one change and keeps the model object that the drop-down holds. The
// selection can move as a result, so the callers run inside redraw(), where drawing_ silences the
// handlers.
void setItems(Glib::RefPtr<Gtk::StringList>& model, const std::vector<Glib::ustring>& items) {
    model->splice(0, model->get_n_items(), items);
}

}  // namespace

// The order matters: the state comes first, as the handlers connected below reach through it; then
// the widgets; then the watches; and start() and the first redraw last, when there is something to
// draw into.
BrowserScreen::BrowserScreen(AppContext& ctx, std::function<void(const std::string&)>)
    : ctx_(ctx) {
    set_name("browser-screen");
    state_ = std::make_shared<BrowserScreenState>(ctx.state, ctx.platform, *this, ctx.initialUrl);

    content_.append(buildFavoritesBar());
    content_.append(buildToolbar());
    content_.append(buildStatusRow());
    content_.append(buildWarningBar());
    content_.append(buildFindBar());

    spinner_.set_size_request(32, 32);
    spinner_.set_halign(Gtk::Align::CENTER);
    spinner_.set_valign(Gtk::Align::CENTER);
    spinner_.start();
    // The spinner is the page area's only child, and so the visible one, until
    // showWebViewIfReady() adds the web view and switches to it.
    page_.add(spinner_, "loading");
    page_.set_vexpand(true);
    page_.set_hexpand(true);
    content_.append(page_);
    set_child(content_);

    // Transient messages at the bottom.
    toastText_.set_wrap(true);
    toastBox_.add_css_class("pelmora-toast");
    toastBox_.append(toastText_);
    toastOpen_.set_label(_("Open"));
    toastOpen_.set_visible(false);
    toastOpen_.signal_clicked().connect([this] {
        // The desktop's own application for the file (a PDF viewer for a confirmation).
        auto file = Gio::File::create_for_path(toastFile_);
        Gio::AppInfo::launch_default_for_uri(file->get_uri());
        toast_.set_reveal_child(false);
    });
    toastBox_.append(toastOpen_);
    toast_.set_child(toastBox_);
    toast_.set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
    toast_.set_halign(Gtk::Align::CENTER);
    toast_.set_valign(Gtk::Align::END);
    toast_.set_can_target(false);
    add_overlay(toast_);

    // The bottom panel, over a shade that closes it when clicked.
    panelShade_.add_css_class("pelmora-shade");
    panelShade_.set_visible(false);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) { hidePanel(); });
    panelShade_.add_controller(click);
    add_overlay(panelShade_);
    auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    sheet->add_css_class("pelmora-sheet");
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    panelTitle_.add_css_class("title-3");
    panelTitle_.set_hexpand(true);
    panelTitle_.set_xalign(0);
    header->append(panelTitle_);
    auto* close = Gtk::make_managed<Gtk::Button>();
    close->set_icon_name("window-close-symbolic");
    nameIconControl(*close, _("Close"));
    close->add_css_class("flat");
    close->signal_clicked().connect([this] { hidePanel(); });
    header->append(*close);
    sheet->append(*header);
    panelText_.set_editable(false);
    panelText_.set_cursor_visible(false);
    panelText_.set_monospace(true);
    panelText_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(panelText_);
    scroller->set_vexpand(true);
    sheet->append(*scroller);
    auto drag = Gtk::GestureDrag::create();
    // The vertical offset is positive downwards, so pulling the header down by more than 60 pixels
    // closes the panel, while a shorter or upward drag leaves it. The gesture sits on the header
    // alone, so selecting text in the panel does not close it.
    drag->signal_drag_end().connect([this](double, double dy) {
        if (dy > 60) hidePanel();
    });
    header->add_controller(drag);
    panel_.set_child(*sheet);
    panel_.set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
    panel_.set_valign(Gtk::Align::END);
    panel_.set_visible(false);
    // Overlays are stacked in the order they are added, so the panel must follow the shade to lie
    // above it.
    add_overlay(panel_);
    signal_get_child_position().connect(
        [this](Gtk::Widget* w, Gdk::Rectangle& r) {
            // False leaves the other overlays to GTK's own placing.
            if (w != &panel_) return false;
            // The panel takes the lower 65 percent at full width: in a screen 1000 pixels high, h
            // is 650 and the panel starts at 350. The false below connects this ahead of GTK's
            // default handler, which would otherwise settle the position first.
            int h = get_height() * 65 / 100;
            r = Gdk::Rectangle(0, get_height() - h, get_width(), h);
            return true;
        },
        false);

    // The pickers and lines depend on these four providers, so a change in one of them draws the
    // screen again. The connections are kept for the destructor to cut.
    watches_.push_back(ctx.state.profilesProvider().changed().connect([this] { redraw(); }));
    watches_.push_back(ctx.state.activeProfileIdProvider().changed().connect([this] { redraw(); }));
    watches_.push_back(ctx.state.tripsProvider().changed().connect([this] { redraw(); }));
    watches_.push_back(ctx.state.activeTripIdProvider().changed().connect([this] { redraw(); }));
    state_->start();
    redraw();
}

// The watches and the toast's timer call lambdas that hold a bare this, so they are cut before the
// widgets go. The state is told last.
BrowserScreen::~BrowserScreen() {
    for (auto& c : watches_) c.disconnect();
    toastTimer_.disconnect();
    state_->leave();
}

Gtk::Widget& BrowserScreen::buildFavoritesBar() {
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    bar->add_css_class("pelmora-bar");
    auto* logo = makeLogo();
    bar->append(*logo);

    std::vector<Glib::ustring> countries;
    // The labels are translated but keep the catalogue's order, so a position in the picker is
    // also an index into countryBookmarks(), where the untranslated name is found.
    for (const auto& [name, sites] : countryBookmarks()) countries.push_back(_countryLabel(name));
    countryItems_ = Gtk::StringList::create(countries);
    countryPicker_.set_model(countryItems_);
    countryPicker_.set_size_request(170, -1);
    nameIconControl(countryPicker_, _("Country"));
    countryPicker_.property_selected().signal_changed().connect([this] {
        // redraw() sets the selection too; without this test that would count as the user's choice
        // and call the state in the middle of drawing.
        if (drawing_) return;
        auto i = countryPicker_.get_selected();
        // With nothing selected the position is GTK_INVALID_LIST_POSITION, the largest guint, so
        // the bounds test covers that case as well.
        if (i < countryBookmarks().size()) state_->selectCountry(countryBookmarks()[i].first);
    });
    auto& countryBox = captioned(_("Country"), countryPicker_);
    countryBox.set_size_request(170, -1);
    bar->append(countryBox);

    siteItems_ = Gtk::StringList::create({});
    sitePicker_.set_model(siteItems_);
    useEllipsizingItems(sitePicker_);
    // Choosing the site that is already selected changes no selection, so the drop-down says
    // nothing; the press on its item in the list opens the site again.
    sitePicker_.set_list_factory(ellipsizingItems([this](guint position) {
        // A press on any other item changes the selection, and the handler below opens that site;
        // letting it through here would open it twice.
        if (position != sitePicker_.get_selected() || position >= siteUrls_.size()) return;
        state_->run(state_->selectSite(siteUrls_[position]), "opening a site again");
    }));
    sitePicker_.set_hexpand(true);
    nameIconControl(sitePicker_, _("Popular visa / arrival links"));
    sitePicker_.property_selected().signal_changed().connect([this] {
        if (drawing_) return;
        auto i = sitePicker_.get_selected();
        if (i < siteUrls_.size()) state_->run(state_->selectSite(siteUrls_[i]), "opening a site");
    });
    auto& siteBox = captioned(_("Popular visa / arrival links"), sitePicker_);
    siteBox.set_hexpand(true);
    bar->append(siteBox);

    auto* startupContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    startupContent->append(*iconImage("non-starred-symbolic"));
    startupContent->append(*Gtk::make_managed<Gtk::Label>(_("Set startup")));
    setStartup_.set_child(*startupContent);
    setStartup_.set_tooltip_text(_("Open this site at start"));
    setStartup_.add_css_class("pelmora-outlined");
    setStartup_.set_valign(Gtk::Align::END);
    setStartup_.signal_clicked().connect([this] { state_->run(state_->_saveLauncherDefaults(), "saving the startup bookmark"); });
    bar->append(setStartup_);
    return *bar;
}

Gtk::Widget& BrowserScreen::buildToolbar() {
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    bar->add_css_class("pelmora-toolbar");
    // Also appends the button to the bar, so the order of the calls is the order on screen.
    auto iconButton = [&](Gtk::Button& b, const char* icon, const char* tip) {
        b.set_icon_name(icon);
        nameIconControl(b, tip);
        b.add_css_class("flat");
        b.set_valign(Gtk::Align::CENTER);
        bar->append(b);
    };
    iconButton(back_, "go-previous-symbolic", _("Back"));
    back_.signal_clicked().connect([this] { state_->run(state_->goBack(), "going back"); });
    iconButton(forward_, "go-next-symbolic", _("Forward"));
    forward_.signal_clicked().connect([this] { state_->run(state_->goForward(), "going forward"); });
    iconButton(reload_, "view-refresh-symbolic", _("Reload"));
    reload_.signal_clicked().connect([this] {
        // While a page loads the button is Stop.
        if (state_->loading()) state_->stopLoading();
        else state_->run(state_->reload(), "reloading");
    });

    address_.set_placeholder_text(_("Search or enter address"));
    nameIconControl(address_, _("Address"));
    address_.set_hexpand(true);
    address_.set_valign(Gtk::Align::CENTER);
    address_.set_input_purpose(Gtk::InputPurpose::URL);
    address_.signal_activate().connect([this] {
        state_->setAddressField(address_.get_text());
        // Marks the typed text as already drawn, so the next redraw does not set the same text
        // again and move the cursor.
        drawnAddress_ = state_->addressField();
        state_->run(state_->_go(), "loading an address");
    });
    address_.signal_changed().connect([this] {
        if (drawing_) return;
        state_->setAddressField(address_.get_text());
        // What the bar shows now: a load of the address drawn before must still be drawn.
        drawnAddress_ = state_->addressField();
    });
    bar->append(address_);

    profileItems_ = Gtk::StringList::create({});
    profilePicker_.set_model(profileItems_);
    useEllipsizingItems(profilePicker_);
    nameIconControl(profilePicker_, _("Profile"));
    profilePicker_.property_selected().signal_changed().connect([this] {
        if (drawing_) return;
        auto i = profilePicker_.get_selected();
        if (i < profileIds_.size()) state_->run(state_->switchProfile(profileIds_[i]), "switching profile");
    });
    auto& profileBox = captioned(_("Profile"), profilePicker_);
    profileBox.set_size_request(210, -1);
    profilePicker_.set_size_request(210, -1);
    bar->append(profileBox);

    tripItems_ = Gtk::StringList::create({_("No trip")});
    tripPicker_.set_model(tripItems_);
    useEllipsizingItems(tripPicker_);
    tripPicker_.set_tooltip_text(_("Trip: its travel and accommodation answers go with every fill"));
    setAccessibleName(tripPicker_, _("Trip"));
    tripPicker_.property_selected().signal_changed().connect([this] {
        if (drawing_) return;
        const auto i = tripPicker_.get_selected();
        std::optional<std::string> id;
        // Position 0 is "No trip", so the trip at index i stands at i + 1: with two trips,
        // position 2 gives tripIds_[1]. Position 0 leaves the id empty, which clears the active
        // trip.
        if (i >= 1 && i <= tripIds_.size()) id = tripIds_[i - 1];
        ctx_.state.activeTripIdProvider().set(id);
    });
    auto& tripBox = captioned(_("Trip"), tripPicker_);
    tripPicker_.set_size_request(150, -1);
    bar->append(tripBox);

    iconButton(createProfile_, "contact-new-symbolic", _("Create profile"));
    createProfile_.signal_clicked().connect([this] { state_->run(state_->_createProfile(), "creating a profile"); });
    iconButton(editProfile_, "document-edit-symbolic", _("Edit profile"));
    editProfile_.signal_clicked().connect([this] { state_->run(state_->_editActiveProfile(), "editing a profile"); });
    return *bar;
}

// The text column on the left takes the spare width and the controls follow it. The progress bar,
// "Stop", "Fill as" and the trip line start hidden; drawFillRun() and drawTrips() decide when they
// show.
Gtk::Widget& BrowserScreen::buildStatusRow() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->add_css_class("pelmora-status");
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    text->set_hexpand(true);
    profileLine_.set_xalign(0);
    profileLine_.add_css_class("title");
    profileLine_.set_ellipsize(Pango::EllipsizeMode::END);
    statusLine_.set_xalign(0);
    statusLine_.add_css_class("subtitle");
    statusLine_.set_ellipsize(Pango::EllipsizeMode::END);
    validityLine_.set_xalign(0);
    validityLine_.add_css_class("pelmora-validity");
    validityLine_.set_ellipsize(Pango::EllipsizeMode::END);
    tripLine_.set_xalign(0);
    tripLine_.add_css_class("subtitle");
    tripLine_.set_ellipsize(Pango::EllipsizeMode::END);
    tripLine_.set_visible(false);
    text->append(profileLine_);
    text->append(validityLine_);
    text->append(tripLine_);
    text->append(statusLine_);
    row->append(*text);

    fillProgress_.set_show_text(true);
    fillProgress_.set_valign(Gtk::Align::CENTER);
    fillProgress_.set_size_request(180, -1);
    fillProgress_.set_visible(false);
    row->append(fillProgress_);
    stopFill_.set_label(_("Stop"));
    stopFill_.set_tooltip_text(_("Stop the autofill after the field it is filling"));
    stopFill_.add_css_class("pelmora-outlined");
    stopFill_.set_valign(Gtk::Align::CENTER);
    stopFill_.set_visible(false);
    stopFill_.signal_clicked().connect([this] { state_->autofillCommand().stop(); });
    row->append(stopFill_);

    auto* debugBox = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    debugBox->set_tooltip_text(_("Autofill debug"));
    debugBox->append(*Gtk::make_managed<Gtk::Label>(_("Debug")));
    debug_.set_valign(Gtk::Align::CENTER);
    setAccessibleName(debug_, _("Autofill debug"));
    // redraw() sets the switch from the state, so only a change made outside drawing is passed
    // back.
    debug_.property_active().signal_changed().connect([this] {
        if (!drawing_) state_->setDebugEnabled(debug_.get_active());
    });
    debugBox->append(debug_);
    debugBox->set_valign(Gtk::Align::CENTER);
    row->append(*debugBox);

    auto* autofillContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    autofillContent->append(*iconImage("pelmora-autofill-symbolic"));
    autofillContent->append(*Gtk::make_managed<Gtk::Label>(_("Autofill")));
    autofill_.set_child(*autofillContent);
    autofill_.add_css_class("pelmora-primary");
    autofill_.set_valign(Gtk::Align::CENTER);
    autofill_.set_tooltip_text(_("Fill the form on this page from the active profile"));
    autofill_.signal_clicked().connect([this] { autofill(); });
    row->append(autofill_);

    fillAs_.set_label(_("Fill as"));
    fillAs_.set_tooltip_text(_("Fill as a traveller of the trip"));
    fillAs_.set_valign(Gtk::Align::CENTER);
    fillAs_.set_visible(false);
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    // The list starts empty; drawTrips() fills it with one button for each entry of the group.
    fillAsList_.set_margin(6);
    popover->set_child(fillAsList_);
    fillAs_.set_popover(*popover);
    row->append(fillAs_);
    return *row;
}

// The bar starts hidden. redraw() shows it while the state has a site warning, and sets its text
// and the button's tooltip then.
Gtk::Widget& BrowserScreen::buildWarningBar() {
    warningBar_.add_css_class("pelmora-warning");
    // The alert role lets a screen reader announce the warning without the user having to move to
    // it.
    warningBar_.property_accessible_role() = Gtk::Accessible::Role::ALERT;
    auto* icon = iconImage("dialog-warning-symbolic");
    icon->set_valign(Gtk::Align::CENTER);
    warningBar_.append(*icon);
    warningText_.set_xalign(0);
    warningText_.set_wrap(true);
    warningText_.set_hexpand(true);
    warningText_.set_selectable(true);
    warningBar_.append(warningText_);
    openOfficial_.set_label(_("Open the official site"));
    openOfficial_.set_valign(Gtk::Align::CENTER);
    // The tooltip is the official address, drawn with the warning.
    openOfficial_.signal_clicked().connect([this] { state_->run(state_->openOfficialSite(), "opening the official site"); });
    warningBar_.append(openOfficial_);
    warningBar_.set_visible(false);
    return warningBar_;
}

// Typing, Enter, Shift+Enter, Escape and the buttons all end in calls to the state's FindInPage;
// the bar decides nothing itself. drawFindBar() later shows the result.
Gtk::Widget& BrowserScreen::buildFindBar() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    // gtkmm 4.8's set_placeholder_text takes the search entry for a Gtk::Entry, which it is not.
    findEntry_.set_property("placeholder-text", Glib::ustring(_("Find in page")));
    setAccessibleName(findEntry_, _("Find in page"));
    findEntry_.set_size_request(280, -1);
    row->append(findEntry_);
    findCount_.add_css_class("dim-label");
    findCount_.set_width_chars(12);
    findCount_.set_xalign(0);
    findCount_.property_accessible_role() = Gtk::Accessible::Role::STATUS;
    findPrevious_.set_icon_name("go-up-symbolic");
    nameIconControl(findPrevious_, _("Previous match"));
    findNext_.set_icon_name("go-down-symbolic");
    nameIconControl(findNext_, _("Next match"));
    row->append(findPrevious_);
    row->append(findNext_);
    row->append(findCount_);
    findBar_.set_child(*row);
    // The entry sits inside a row and is not the bar's direct child, so the bar has to be told
    // which entry is its own.
    findBar_.connect_entry(findEntry_);
    findBar_.set_show_close_button(true);
    // GTK's own close button comes with neither a name nor a tooltip.
    Gtk::Button* closeButton = buttonWithIcon(findBar_, "window-close-symbolic");
    if (closeButton) nameIconControl(*closeButton, _("Close find bar"));

    auto onTyped = [this] {
        // drawFindBar() empties the entry when the search is closed, and that must not start a
        // search for nothing.
        if (!drawing_) state_->findInPage().search(findEntry_.get_text());
    };
    auto onEnter = [this] { state_->findInPage().next(); };
    // Before the entry: it would take Escape to empty itself and leave the bar open.
    auto onKey = [this](guint key, guint, Gdk::ModifierType mods) {
        if (key == GDK_KEY_Escape) {
            state_->findInPage().close();
            return true;
        }
        // Shift with any of the three Enter keys goes to the previous match and is consumed. Enter
        // without Shift is passed on, so the entry emits its activate signal and onEnter goes to
        // the next match.
        const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
        if (!enter || (mods & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType::SHIFT_MASK) return false;
        state_->findInPage().previous();
        return true;
    };
    auto onEscape = [this] { state_->findInPage().close(); };
    // The bar follows the search: GTK closing it (its close button) ends the search, and GTK
    // opening it again under an ended search (a close button pressed from the keyboard) is undone.
    auto onSearchMode = [this] {
        if (drawing_) return;
        if (!findBar_.get_search_mode()) state_->findInPage().close();
        else if (!state_->findInPage().open()) findBar_.set_search_mode(false);
    };
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    findEntry_.signal_search_changed().connect(onTyped);
    findEntry_.signal_activate().connect(onEnter);
    findEntry_.signal_stop_search().connect(onEscape);
    keys->signal_key_pressed().connect(onKey, false);
    findEntry_.add_controller(keys);
    findNext_.signal_clicked().connect(onEnter);
    findPrevious_.signal_clicked().connect([this] { state_->findInPage().previous(); });
    findBar_.property_search_mode_enabled().signal_changed().connect(onSearchMode);
    // The close button ends the search directly as well as through the bar's change of mode.
    if (closeButton) closeButton->signal_clicked().connect(onEscape);
    return findBar_;
}

// FindInPage holds the truth about whether the bar is open, and the widget is changed only when it
// differs. Next and previous can be pressed only while there is a text to search for.
void BrowserScreen::drawFindBar() {
    const FindInPage& find = state_->findInPage();
    if (findBar_.get_search_mode() != find.open()) findBar_.set_search_mode(find.open());
    // A closed bar opens empty. An open one keeps what is typed: its search follows a moment later.
    if (!find.open() && !findEntry_.get_text().empty()) findEntry_.set_text("");
    findCount_.set_text(find.matchesLabel());
    findPrevious_.set_sensitive(!find.text().empty());
    findNext_.set_sensitive(!find.text().empty());
}

// The progress is drawn on every call, the button only when loading starts or ends; drawnLoading_
// remembers which of its two faces it shows. The click handler asks the state and not the icon
// which action is meant.
void BrowserScreen::drawLoading() {
    address_.set_progress_fraction(state_->loading() ? std::clamp(state_->loadProgress(), 0.0, 1.0) : 0.0);
    if (drawnLoading_ == state_->loading()) return;
    drawnLoading_ = state_->loading();
    reload_.set_icon_name(drawnLoading_ ? "process-stop-symbolic" : "view-refresh-symbolic");
    nameIconControl(reload_, drawnLoading_ ? _("Stop") : _("Reload"));
}

void BrowserScreen::focusAddress() {
    address_.grab_focus();
    // From 0 to -1 is the whole text, so typing replaces the old address.
    address_.select_region(0, -1);
}

// This also serves when the bar is already open: the earlier text is kept but selected, so the
// user can repeat the search or type over it.
void BrowserScreen::showFindBar() {
    state_->findInPage().show();
    findEntry_.grab_focus();
    findEntry_.select_region(0, -1);
}

// Makes its own tests and does not rely on the button being insensitive. Without an active profile
// nothing happens.
void BrowserScreen::autofill() {
    if (!state_->autofillEnabled() || state_->autofillCommand().running()) return;
    if (auto p = state_->activeProfile()) state_->run(state_->_autoFill(p), "autofill");
}

// Draws the country first, then that country's sites, then the chosen site. A selected country
// that is not in the catalogue leaves the country picker as it is and the site list empty.
void BrowserScreen::drawPickers() {
    const auto& catalogue = countryBookmarks();
    for (guint i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].first == state_->selectedCountry()) countryPicker_.set_selected(i);
    std::vector<Glib::ustring> labels;
    std::vector<std::string> urls;
    if (const auto* sites = sitesOf(state_->selectedCountry()))
        for (const auto& s : *sites) {
            labels.push_back(_(s.label.c_str()));
            urls.push_back(s.url);
        }
    // The items are replaced only when the addresses differ, so an ordinary redraw does not
    // disturb the list. siteUrls_ changes along with the model, as a position is looked up in it.
    if (urls != siteUrls_) {
        siteUrls_ = urls;
        setItems(siteItems_, labels);
    }
    // Stays invalid when no site is chosen or the chosen one belongs to another country, and the
    // picker then shows no selection.
    guint selected = GTK_INVALID_LIST_POSITION;
    for (guint i = 0; i < siteUrls_.size(); ++i)
        if (state_->selectedSiteUrl() && siteUrls_[i] == *state_->selectedSiteUrl()) selected = i;
    sitePicker_.set_selected(selected);
    setStartup_.set_sensitive(state_->selectedSiteUrl().has_value());
}

// Replaces the items in two cases: when the profiles themselves changed, and when the same
// profiles have a new display name. Otherwise the model is left alone.
void BrowserScreen::drawProfiles() {
    auto list = state_->profiles();
    std::vector<Glib::ustring> names;
    std::vector<std::string> ids;
    for (const auto& p : *list) {
        names.push_back(p->displayName());
        ids.push_back(p->id);
    }
    // An added, removed or moved profile changes the ids. A renamed one keeps its id, so it is
    // found by comparing the names in the other branch, where one difference is enough to replace
    // them all.
    if (ids != profileIds_ || names.size() != profileItems_->get_n_items()) {
        profileIds_ = ids;
        setItems(profileItems_, names);
    } else {
        for (guint i = 0; i < names.size(); ++i)
            if (profileItems_->get_string(i) != names[i]) {
                setItems(profileItems_, names);
                break;
            }
    }
    // Without an active profile, or with one that is not in the list, the position stays invalid
    // and the picker shows none.
    guint selected = GTK_INVALID_LIST_POSITION;
    auto active = state_->activeProfileId();
    for (guint i = 0; i < profileIds_.size(); ++i)
        if (active && profileIds_[i] == *active) {
            selected = i;
            break;
        }
    profilePicker_.set_selected(selected);
}

// Can be called at any time and as often as needed, because each part is drawn from the current
// state. The steps between setting and clearing drawing_ may change widgets freely; their handlers
// stay quiet.
void BrowserScreen::redraw() {
    drawing_ = true;
    drawPickers();
    drawProfiles();
    // The address is written only when the state's address differs from the one last drawn.
    // Redraws also come from progress and profile changes, and rewriting it each time would
    // disturb someone who is typing.
    if (state_->addressField() != drawnAddress_) {
        drawnAddress_ = state_->addressField();
        address_.set_text(state_->addressField());
    }
    back_.set_sensitive(state_->canGoBack());
    forward_.set_sensitive(state_->canGoForward());
    profileLine_.set_text(state_->activeProfileLine());
    statusLine_.set_text(state_->status());
    const std::string validity = state_->activeProfileWarning();
    validityLine_.set_text(validity);
    validityLine_.set_visible(!validity.empty());
    editProfile_.set_sensitive(state_->activeProfile() != nullptr);
    debug_.set_active(state_->debugEnabled());
    drawFillRun();
    drawTrips();
    drawLoading();
    drawFindBar();
    const auto warning = state_->siteWarning();
    warningBar_.set_visible(warning.has_value());
    if (warning) {
        warningText_.set_text(warning->message);
        openOfficial_.set_tooltip_text(warning->officialUrl);
    }
    drawing_ = false;
    // Comes after drawing_ is cleared, because making the web view can lead back into redraw().
    // The drawn_ signal goes out last, when the widgets are up to date.
    showWebViewIfReady();
    drawn_.emit();
}

// While a run goes on, Autofill is off and the bar and "Stop" are shown; once a stop is asked for,
// "Stop" stays visible but can no longer be pressed.
void BrowserScreen::drawFillRun() {
    const AutofillCommand& fill = state_->autofillCommand();
    autofill_.set_sensitive(state_->autofillEnabled() && !fill.running());
    fillProgress_.set_visible(fill.running());
    stopFill_.set_visible(fill.running());
    stopFill_.set_sensitive(!fill.stopping());
    if (!fill.running()) return;
    const auto progress = fill.progress();
    // Until the page has told its number of fields there is no total to divide by, and a total of
    // zero is treated the same way.
    if (!progress || progress->second <= 0) {
        fillProgress_.set_fraction(0);
        fillProgress_.set_text(_("Starting..."));
        return;
    }
    // 3 fields done of 12 gives 0.25; the clamp keeps a count beyond the total from overfilling
    // the bar.
    fillProgress_.set_fraction(std::clamp(double(progress->first) / progress->second, 0.0, 1.0));
    // Translators: the autofill's progress: fields filled so far of the fields to fill.
    fillProgress_.set_text(formatText(ngettext("%d of %d fields", "%d of %d fields", progress->second), progress->first,
                                      progress->second));
}

void BrowserScreen::drawTrips() {
    auto trips = ctx_.state.tripsProvider().get();
    std::vector<std::string> ids;
    // The names have one entry more than the ids, because "No trip" stands first.
    std::vector<Glib::ustring> names{_("No trip")};
    for (const auto& t : *trips) {
        ids.push_back(t->id);
        names.push_back(t->name);
    }
    if (ids != tripIds_ || names.size() != tripItems_->get_n_items()) {
        tripIds_ = ids;
        setItems(tripItems_, names);
    }
    const auto active = ctx_.state.activeTripIdProvider().get();
    guint selected = 0;
    // The active trip at index i is selected at i + 1; with no active trip, or one that is no
    // longer in the list, "No trip" stays selected.
    for (guint i = 0; i < tripIds_.size(); ++i)
        if (active && tripIds_[i] == *active) selected = i + 1;
    tripPicker_.set_selected(selected);

    const auto& group = state_->groupFill();
    const std::string line = group.statusLine();
    tripLine_.set_text(line);
    tripLine_.set_visible(!line.empty());
    const auto entries = group.entries();
    std::vector<std::string> drawn;
    // The id and the label together stand for a button, so a new traveller, a new label or another
    // order makes the lists differ.
    for (const auto& e : entries) drawn.push_back(e.traveller->id + "|" + e.label);
    fillAs_.set_visible(!entries.empty());
    fillAs_.set_sensitive(!state_->autofillCommand().running());
    // The buttons are rebuilt only when the entries changed, so a redraw does not pull them out of
    // an open popover.
    if (drawn == fillAsDrawn_) return;
    fillAsDrawn_ = drawn;
    while (auto* child = fillAsList_.get_first_child()) fillAsList_.remove(*child);
    for (const auto& e : entries) {
        auto* item = Gtk::make_managed<Gtk::Button>(e.label);
        item->add_css_class("flat");
        item->set_name("fill-as-" + e.traveller->id);
        // The id is copied into the handler, as the entries are gone once this method returns. The
        // popover is closed before the fill starts.
        item->signal_clicked().connect([this, id = e.traveller->id] {
            fillAs_.popdown();
            state_->run(state_->_fillAs(id), "filling as a traveller");
        });
        fillAsList_.append(*item);
    }
}

// Makes the web view once: later calls stop at webView_. On a platform without web views the
// spinner stays.
void BrowserScreen::showWebViewIfReady() {
    if (!state_->webViewReady() || webView_ || creatingWebView_ || !ctx_.platform.webViews) return;
    // The first load reports itself before create() returns, and redraws come back here.
    creatingWebView_ = true;
    // The web view's callbacks hold the state weakly, so they neither keep it alive nor touch it
    // once it is gone; a late load or download report then does nothing.
    std::weak_ptr<BrowserScreenState> weak = state_;
    auto* raw = ctx_.platform.webViews->create(
        state_->addressField(),
        {.onCreated =
             [weak](std::shared_ptr<WebViewController> c) {
                 if (auto s = weak.lock()) s->run(s->onWebViewCreated(std::move(c)), "setting up the web view");
             },
         .onLoadFinished =
             [weak](std::optional<std::string> url) {
                 if (auto s = weak.lock()) s->run(s->onPageLoadFinished(std::move(url)), "page load");
             },
         .onWebProcessTerminated =
             [weak](std::string reason) {
                 if (auto s = weak.lock()) s->onWebProcessTerminated(reason);
             },
         .onDownload =
             [weak](std::shared_ptr<Download> download) {
                 if (auto s = weak.lock()) s->run(s->_saveDownload(std::move(download)), "saving a download");
             },
         .onLoadStateChanged =
             [weak](PageLoadState page) {
                 if (auto s = weak.lock()) s->onLoadStateChanged(std::move(page));
             },
         .onFindMatches =
             [weak](FindMatches found) {
                 if (auto s = weak.lock()) s->findInPage().onMatches(found);
             }});
    creatingWebView_ = false;
    // The platform hands over a plain GTK widget; wrapping it gives the C++ object that the stack
    // and the size settings need.
    webView_ = Glib::wrap(raw);
    webView_->set_hexpand(true);
    webView_->set_vexpand(true);
    page_.add(*webView_, "web");
    page_.set_visible_child("web");
}

void BrowserScreen::showSavedFileToast(const std::string& text, const std::string& path) {
    // Must come first: showToast() hides the button and turns clicks off, which would undo the
    // lines below.
    showToast(text);
    toastFile_ = path;
    toastOpen_.set_visible(true);
    // Only a toast with a button takes clicks; a plain one lets them through to the page.
    toast_.set_can_target(true);
}

void BrowserScreen::showToast(const std::string& text) {
    toastText_.set_text(text);
    toastOpen_.set_visible(false);
    toast_.set_can_target(false);
    toast_.set_reveal_child(true);
    // The earlier toast's timer is stopped, or it would hide this one too soon: with toasts at 0
    // and 3 seconds, the second stays until 7, not 4.
    toastTimer_.disconnect();
    toastTimer_ = Glib::signal_timeout().connect_seconds(
        [this] {
            toast_.set_reveal_child(false);
            // False ends the timer after its first tick.
            return false;
        },
        4);
}

// Gives true for the accept button, false for the cancel button, and no value when the dialog is
// closed any other way, so a caller can tell a refusal from no answer.
Task<std::optional<bool>> BrowserScreen::showDialog(DialogSpec spec) {
    // The screen may not be inside a window; the cast then gives null and the dialog is shown
    // without a parent.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    auto* dialog = new Gtk::MessageDialog(spec.title, false, Gtk::MessageType::QUESTION,
                                          Gtk::ButtonsType::NONE, true);
    if (window) dialog->set_transient_for(*window);
    dialog->set_secondary_text(spec.message);
    dialog->add_button(spec.cancelLabel, Gtk::ResponseType::CANCEL);
    dialog->add_button(spec.acceptLabel, Gtk::ResponseType::ACCEPT);
    Completion<std::optional<bool>> answered;
    dialog->signal_response().connect([answered, dialog](int response) mutable {
        std::optional<bool> answer;
        if (response == Gtk::ResponseType::ACCEPT) answer = true;
        else if (response == Gtk::ResponseType::CANCEL) answer = false;
        dialog->hide();
        // The dialog is still emitting its response signal here, so it is deleted only when the
        // main loop is idle again.
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
        answered.resolve(answer);
    });
    dialog->show();
    auto result = co_await answered;
    co_return result;
}

// Shows the panel and finishes when hidePanel() runs, whether through the close button, a click on
// the shade or a drag of the header.
Task<void> BrowserScreen::showBottomPanel(std::string title, std::string text) {
    panelTitle_.set_text(title);
    panelText_.get_buffer()->set_text(text);
    panelShade_.set_visible(true);
    panel_.set_visible(true);
    panel_.set_reveal_child(true);
    Completion<void> closed;
    // hidePanel() calls this once, and that lets the wait below go on.
    panelClosed_ = [closed]() mutable { closed.resolve(); };
    co_await closed;
}

// Passes the editor's task straight on, with the window this screen sits in as parent, or null
// when it is in none.
Task<std::optional<PassportProfile>> BrowserScreen::editProfile(std::string title, ProfileEditorModel editor) {
    return ProfileEditorScreen::edit(dynamic_cast<Gtk::Window*>(get_root()), std::move(title), std::move(editor));
}

void BrowserScreen::hidePanel() {
    panel_.set_reveal_child(false);
    panel_.set_visible(false);
    panelShade_.set_visible(false);
    // panelClosed_ is emptied before the call, so the code that resumes may open the panel again
    // and set a new one. Hiding a panel that is already hidden finds nothing to call.
    if (auto done = std::exchange(panelClosed_, nullptr)) done();
}

}  // namespace pelmora
