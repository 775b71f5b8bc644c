/*
 * Builds a menu button whose popover holds a search entry above a list of countries. The choices
 * become strings in a list model, a filter narrows them as the user types, and each row splits its
 * string back into code and name. A click in the list and Enter in the search entry both end in
 * choose(), which closes the popover, updates the button and emits the signal. setCode() updates
 * the button without emitting.
 */
#include "app/country_picker.h"

#include "app/accessible_name.h"
#include "core/i18n.h"

namespace pelmora {
namespace {

// Items are "CODE Name", so one text search finds a country by its name or its code.
std::string itemText(const Glib::RefPtr<Glib::ObjectBase>& item) {
    auto obj = std::dynamic_pointer_cast<Gtk::StringObject>(item);
    return obj ? std::string(obj->get_string()) : std::string();
}
// Cuts at the first space, so a code must contain none: "CHN China" gives "CHN". Text without a
// space comes back whole, and an item that is no StringObject gives an empty code.
std::string itemCode(const Glib::RefPtr<Glib::ObjectBase>& item) {
    auto text = itemText(item);
    return text.substr(0, text.find(' '));
}

}  // namespace

CountryPicker::CountryPicker(std::vector<CountryChoice> choices) : choices_(std::move(choices)) {
    label_.set_xalign(0);
    label_.set_ellipsize(Pango::EllipsizeMode::END);
    label_.set_hexpand(true);
    set_child(label_);
    set_always_show_arrow(true);
    add_css_class("pelmora-country-picker");

    std::vector<Glib::ustring> items;
    for (const auto& c : choices_) items.emplace_back(c.code + " " + c.name);
    filter_ = Gtk::StringFilter::create(
        Gtk::PropertyExpression<Glib::ustring>::create(Gtk::StringObject::get_type(), "string"));
    // Any part of the text matches, in either case: "chi" finds "CHN China".
    filter_->set_match_mode(Gtk::StringFilter::MatchMode::SUBSTRING);
    filter_->set_ignore_case(true);
    filtered_ = Gtk::FilterListModel::create(Gtk::StringList::create(items), filter_);

    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        auto* code = Gtk::make_managed<Gtk::Label>();
        code->set_width_chars(4);
        code->set_xalign(0);
        code->add_css_class("dim-label");
        code->add_css_class("monospace");
        auto* name = Gtk::make_managed<Gtk::Label>();
        name->set_xalign(0);
        name->set_ellipsize(Pango::EllipsizeMode::END);
        row->append(*code);
        row->append(*name);
        item->set_child(*row);
    });
    // The list reuses rows while scrolling, so bind fills both labels every time. It finds them by
    // position and relies on setup appending the code before the name.
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* code = dynamic_cast<Gtk::Label*>(item->get_child()->get_first_child());
        auto* name = code ? dynamic_cast<Gtk::Label*>(code->get_next_sibling()) : nullptr;
        if (!name) return;
        const std::string text = itemText(item->get_item());
        // Only the first space splits, which keeps longer names whole: in "GBR United Kingdom" it
        // is at 3, so the name starts at 4.
        const auto space = text.find(' ');
        code->set_text(text.substr(0, space));
        name->set_text(space == std::string::npos ? "" : text.substr(space + 1));
    });
    list_.set_model(Gtk::SingleSelection::create(filtered_));
    list_.set_factory(factory);
    list_.set_single_click_activate(true);
    list_.signal_activate().connect([this](guint position) {
        // The position counts within the filtered list, not choices_, so it must be looked up in
        // filtered_.
        choose(itemCode(filtered_->get_object(position)));
    });

    // gtkmm 4.8's SearchEntry::set_placeholder_text calls the GtkEntry function on a non-entry.
    search_.set_property<Glib::ustring>("placeholder-text", _("Search by name or code"));
    setAccessibleName(search_, _("Search countries by name or code"));
    search_.signal_search_changed().connect([this] { filter_->set_search(search_.get_text()); });
    search_.signal_activate().connect([this] {
        // Enter takes the first match; with no match it does nothing.
        if (filtered_->get_n_items() > 0) choose(itemCode(filtered_->get_object(0)));
    });
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(list_);
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_size_request(320, 280);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    box->append(search_);
    box->append(*scroller);
    popover_.set_child(*box);
    // Each opening starts without the previous search and ready for typing.
    popover_.signal_show().connect([this] {
        search_.set_text("");
        search_.grab_focus();
    });
    set_popover(popover_);
    // Puts the prompt on the button until a code is set.
    setCode("");
}

std::string CountryPicker::nameOf(const std::string& code) const {
    for (const auto& c : choices_)
        if (c.code == code) return c.name;
    return {};
}

void CountryPicker::setCode(const std::string& code) {
    code_ = code;
    const std::string name = nameOf(code);
    if (code.empty()) label_.set_text(_("Choose\u2026"));
    else label_.set_text(name.empty() ? code : name + " (" + code + ")");
}

void CountryPicker::choose(const std::string& code) {
    popover_.popdown();
    setCode(code);
    chosen_.emit(code);
}

}  // namespace pelmora
