/*
 * Shows a ProfileEditorModel in a modal window and hands back the saved record, or nothing when
 * the traveller cancels. The constructor fills the widgets from the model; from then on their
 * signals write each change into the model and call edited(), which redraws the messages from
 * check(). Save, Cancel, Escape and closing the window end in finish(), which settles the
 * Completion that edit() waits on and then deletes the window. Marks, the notice and the documents
 * are read while the window is built, so they must be set on the model before edit() is called.
 */
#include "features/profiles/profile_editor_screen.h"

#include "app/accessible_name.h"
#include "core/calendar.h"
#include "core/i18n.h"
#include "core/icao_countries.h"

namespace pelmora {
namespace {

using F = ProfileField;

const std::vector<CountryChoice>& countryChoices() {
    // Built on first use and kept for later windows, so the table is converted once and the
    // country pickers start from the same list.
    static const std::vector<CountryChoice> choices = [] {
        std::vector<CountryChoice> out;
        for (const auto& c : icao::countries()) out.push_back({std::string(c.code), std::string(c.name)});
        return out;
    }();
    return choices;
}

struct MarkLook {
    const char* text;
    const char* cssClass;
    const char* tooltip;
};

// FieldMark::None gives nothing, and buildCell() then leaves the badge out.
std::optional<MarkLook> markLook(FieldMark mark) {
    switch (mark) {
        case FieldMark::Proven:
            return MarkLook{"\u2713 MRZ", "pelmora-mark-proven",
                            _("Proven by the check digits of the machine-readable lines")};
        case FieldMark::CheckIt:
            return MarkLook{_("Printed page only: check it"), "pelmora-mark-check",
                            _("Read from the printed page; no check digit proves it")};
        case FieldMark::NotFound:
            return MarkLook{_("Not found"), "pelmora-mark-missing", _("The reading found nothing for this field")};
        case FieldMark::None: break;
    }
    return std::nullopt;
}

Gtk::Label& captionLabel(const char* text) {
    // A managed widget belongs to the container it is put in, so the caller must append the
    // returned label somewhere.
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_hexpand(true);
    label->add_css_class("caption-heading");
    return *label;
}

}  // namespace

Task<std::optional<PassportProfile>> ProfileEditorScreen::edit(Gtk::Window* parent, std::string title,
                                                              ProfileEditorModel model) {
    Completion<std::optional<PassportProfile>> done;
    // Owned by no one here: the window deletes itself in finish(). It gets a copy of `done`,
    // through which it reports back, and must not be touched after the wait below, since its
    // deletion is already scheduled by then.
    auto* screen = new ProfileEditorScreen(std::move(title), std::move(model), done);
    if (parent) screen->set_transient_for(*parent);
    screen->present();
    auto result = co_await done;
    co_return result;
}

ProfileEditorScreen::ProfileEditorScreen(std::string title, ProfileEditorModel model,
                                         Completion<std::optional<PassportProfile>> done)
    : model_(std::move(model)), done_(std::move(done)) {
    set_title(title);
    set_name("profile-editor");
    set_modal(true);
    set_default_size(760, -1);
    add_css_class("pelmora");

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    column->add_css_class("pelmora-editor");
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("title-2");
    heading->set_xalign(0);
    column->append(*heading);
    if (!model_.notice().empty()) {
        auto* notice = Gtk::make_managed<Gtk::Label>(model_.notice());
        notice->set_name("editor-notice");
        notice->set_wrap(true);
        notice->set_xalign(0);
        notice->add_css_class("pelmora-notice");
        column->append(*notice);
    }
    bool marked = false;
    for (std::size_t i = 0; i < kProfileFieldCount; ++i)
        marked |= model_.mark(static_cast<F>(i)) != FieldMark::None;
    // A single mark is enough to treat the model as a passport reading. With showAll_ set, the
    // missing and wrong fields show their messages before the traveller has touched them.
    if (marked) {
        // A passport reading: show at once what needs the traveller's eye.
        showAll_ = true;
        auto* legend = Gtk::make_managed<Gtk::Label>(
            _("\u2713 MRZ: proven by the check digits of the machine-readable lines.  "
              "Highlighted: read from the printed page only, check it.  Not found: fill it in."));
        legend->set_wrap(true);
        legend->set_xalign(0);
        legend->add_css_class("dim-label");
        column->append(*legend);
    }

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_spacing(18);
    grid->set_row_spacing(6);
    grid->set_column_homogeneous(true);
    // Each pair is one grid row, left and right. The calls also register the cells, and a field
    // without a cell would have nowhere to show its messages and no input for save() to focus. The
    // empty box fills the place beside the phone numbers.
    const std::pair<Gtk::Widget*, Gtk::Widget*> rows[] = {
        {&buildCell(F::lastName, _("Surname"), textEntry(F::lastName)),
         &buildCell(F::firstName, _("Given names"), textEntry(F::firstName))},
        {&buildCell(F::passportNo, _("Passport no."), textEntry(F::passportNo)),
         &buildCell(F::gender, _("Sex"), sexPicker())},
        {&buildCell(F::nationality, _("Nationality"), countryPicker(F::nationality)),
         &buildCell(F::issuingCountry, _("Issuing country"), countryPicker(F::issuingCountry))},
        {&buildCell(F::dateOfBirth, _("Date of birth"), textEntry(F::dateOfBirth, "YYYY-MM-DD")),
         &buildCell(F::placeOfBirth, _("Place of birth"), textEntry(F::placeOfBirth))},
        {&buildCell(F::dateOfIssue, _("Date of issue"), textEntry(F::dateOfIssue, "YYYY-MM-DD")),
         &buildCell(F::dateOfExpiry, _("Date of expiry"), textEntry(F::dateOfExpiry, "YYYY-MM-DD"))},
        {&buildCell(F::countryOfResidence, _("Country of residence"), countryPicker(F::countryOfResidence)),
         &buildCell(F::cityOfResidence, _("City or state of residence"), textEntry(F::cityOfResidence))},
        {&buildCell(F::occupation, _("Occupation"), textEntry(F::occupation)),
         &buildCell(F::email, _("E-mail"), textEntry(F::email, "name@example.com"))},
        {&buildPhones(), Gtk::make_managed<Gtk::Box>()},
    };
    int row = 0;
    for (const auto& [left, right] : rows) {
        grid->attach(*left, 0, row);
        grid->attach(*right, 1, row);
        ++row;
    }
    column->append(*grid);
    // A record without an id has not been stored yet, so the documents section is left out for it.
    if (!model_.isNew()) column->append(buildDocuments());

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    cancel_.set_label(_("Cancel"));
    cancel_.set_name("cancel");
    cancel_.signal_clicked().connect([this] { finish(std::nullopt); });
    save_.set_label(_("Save"));
    save_.set_name("save");
    save_.add_css_class("suggested-action");
    save_.signal_clicked().connect([this] { save(); });
    buttons->append(cancel_);
    buttons->append(save_);
    column->append(*buttons);
    set_child(*column);
    // Together with set_activates_default() on the entries, this makes Enter in a text field save.
    set_default_widget(save_);

    auto keys = Gtk::ShortcutController::create();
    // The controller sits on the window itself, so Escape cancels from the fields inside it.
    // Returning true marks the key as handled.
    keys->set_scope(Gtk::ShortcutScope::LOCAL);
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape),
                                             Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                 finish(std::nullopt);
                                                 return true;
                                             })));
    add_controller(keys);
    // Returning true stops GTK's own closing, because finish() hides and deletes the window
    // itself. The final false connects this handler ahead of the default one, which would
    // otherwise act first.
    signal_close_request().connect(
        [this] {
            finish(std::nullopt);
            return true;
        },
        false);
    // Has to come after the cells are built, since it goes through cells_. For a new, unmarked
    // record it shows nothing yet.
    drawMessages();
}

// Wraps an input with its caption, the badge for its mark and a hidden message label, and records
// them in cells_ for drawMessages() and save(). The caller places the returned box.
Gtk::Widget& ProfileEditorScreen::buildCell(ProfileField field, const char* caption, Gtk::Widget& input) {
    Cell cell;
    cell.box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    cell.box->set_name(std::string("cell-") + std::string(fieldName(field)));
    cell.box->add_css_class("pelmora-field");
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    top->append(captionLabel(caption));
    if (auto look = markLook(model_.mark(field))) {
        auto* badge = Gtk::make_managed<Gtk::Label>(look->text);
        badge->set_name("mark");
        badge->add_css_class("pelmora-mark");
        badge->add_css_class(look->cssClass);
        badge->set_tooltip_text(look->tooltip);
        top->append(*badge);
        // A value read from the printed page highlights the whole cell, not just the badge. The
        // mark is read once, so the highlight and badge stay when the value is edited.
        if (model_.mark(field) == FieldMark::CheckIt) cell.box->add_css_class("pelmora-check-it");
    }
    cell.box->append(*top);
    cell.box->append(input);
    // The caption is a separate label, so the input is given the same text as its name for
    // assistive technology.
    setAccessibleName(input, caption);
    cell.input = &input;
    cell.message = Gtk::make_managed<Gtk::Label>();
    cell.message->set_name("message");
    cell.message->set_xalign(0);
    cell.message->set_wrap(true);
    cell.message->add_css_class("caption");
    cell.message->set_visible(false);
    cell.box->append(*cell.message);
    // The cell holds plain pointers and is stored by copy. The widgets belong to the box, which
    // the window keeps alive as long as cells_.
    cells_[field] = cell;
    return *cell.box;
}

Gtk::Entry& ProfileEditorScreen::textEntry(ProfileField field, const char* placeholder) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name(std::string(fieldName(field)));
    // The text is set before the signal is connected. The other way round, filling the entry would
    // count as an edit and mark the field as touched.
    entry->set_text(model_.text(field));
    entry->set_placeholder_text(placeholder);
    entry->set_activates_default(true);
    entry->signal_changed().connect([this, entry, field] {
        model_.setText(field, entry->get_text());
        edited(field);
    });
    return *entry;
}

Gtk::Widget& ProfileEditorScreen::countryPicker(ProfileField field) {
    auto* picker = Gtk::make_managed<CountryPicker>(countryChoices());
    picker->set_name(std::string(fieldName(field)));
    picker->setCode(model_.text(field));
    picker->signalChosen().connect([this, field](const std::string& code) {
        model_.setText(field, code);
        // setText() may have moved the residence along with the nationality, so its picker is
        // brought up to date from the model. The pointer is null until that picker has been built,
        // which happens after the nationality's.
        if (field == F::nationality && residence_) residence_->setCode(model_.text(F::countryOfResidence));
        edited(field);
    });
    if (field == F::countryOfResidence) residence_ = picker;
    return *picker;
}

Gtk::Widget& ProfileEditorScreen::sexPicker() {
    static const char* const kSexes[] = {"Male", "Female"};  // as stored; shown translated
    auto* picker = Gtk::make_managed<Gtk::DropDown>(std::vector<Glib::ustring>{_("Male"), _("Female")});
    picker->set_name("gender");
    // Starts with nothing selected, so a stored value other than the two words is not silently
    // shown as Male; check() then asks for a choice.
    picker->set_selected(GTK_INVALID_LIST_POSITION);
    for (guint i = 0; i < 2; ++i)
        if (model_.text(F::gender) == kSexes[i]) picker->set_selected(i);
    picker->property_selected().signal_changed().connect([this, picker] {
        const guint i = picker->get_selected();
        // With nothing selected the position is GTK_INVALID_LIST_POSITION, far above 1, and an
        // empty text is stored. The untranslated word goes into the model, whatever language the
        // list shows.
        model_.setText(F::gender, i < 2 ? kSexes[i] : "");
        edited(F::gender);
    });
    return *picker;
}

Gtk::Widget& ProfileEditorScreen::buildPhones() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    box->set_name("cell-phoneNumbers");
    box->append(captionLabel(_("Phone numbers")));
    phones_.set_name("phoneNumbers");
    // The number rows live in this inner box, which drawPhones() empties and refills. The add
    // button stays outside it, so its own click handler can redraw at once without removing the
    // button being clicked.
    box->append(phones_);
    auto* add = Gtk::make_managed<Gtk::Button>();
    auto* addContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* plus = Gtk::make_managed<Gtk::Image>();
    plus->set_from_icon_name("list-add-symbolic");
    addContent->append(*plus);
    addContent->append(*Gtk::make_managed<Gtk::Label>(_("Add phone number")));
    add->set_child(*addContent);
    add->set_name("add-phone");
    add->set_halign(Gtk::Align::START);
    add->add_css_class("flat");
    add->signal_clicked().connect([this] {
        model_.addPhone("");
        drawPhones();
        // The new row is the last one and its first child is the entry, so typing can start right
        // away. A row left empty is dropped by result().
        if (auto* last = phones_.get_last_child()) last->get_first_child()->grab_focus();
    });
    box->append(*add);
    drawPhones();
    return *box;
}

// What the forms handed back for this traveller (confirmations, receipts), each with "Open".
Gtk::Widget& ProfileEditorScreen::buildDocuments() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    box->set_name("documents");
    box->append(captionLabel(_("Documents")));
    if (model_.documents().empty()) {
        auto* none = Gtk::make_managed<Gtk::Label>(
            _("None saved yet: a form's confirmation downloaded for this traveller appears here."));
        none->set_xalign(0);
        none->set_wrap(true);
        none->add_css_class("dim-label");
        box->append(*none);
    }
    for (const auto& path : model_.documents()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        // The label shows the file name alone, and the tooltip gives the full path.
        auto* name = Gtk::make_managed<Gtk::Label>(Glib::path_get_basename(path));
        name->set_xalign(0);
        name->set_hexpand(true);
        name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
        name->set_tooltip_text(path);
        row->append(*name);
        auto* open = Gtk::make_managed<Gtk::Button>(_("Open"));
        open->set_name("open-document");
        open->signal_clicked().connect([path] {
            try {
                // The path goes through Gio::File because the launcher wants a URI, in which a
                // space, for example, is written as %20.
                Gio::AppInfo::launch_default_for_uri(Gio::File::create_for_path(path)->get_uri());
            } catch (const Glib::Error&) {
                // No program for the file: the folder's tooltip still says where it is.
            }
        });
        row->append(*open);
        box->append(*row);
    }
    return *box;
}

// Rebuilds every row from the model. The handlers below keep their row's index, so after a number
// is added, moved or removed the old rows would act on the wrong one.
void ProfileEditorScreen::drawPhones() {
    while (auto* child = phones_.get_first_child()) phones_.remove(*child);
    const auto& numbers = model_.phones();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_text(numbers[i]);
        entry->set_hexpand(true);
        entry->set_input_purpose(Gtk::InputPurpose::PHONE);
        setAccessibleName(*entry, formatText(_("Phone number %zu"), i + 1));
        entry->set_activates_default(true);
        // Typing changes the number in place and leaves the indices valid, so no redraw is needed
        // and the entry keeps its focus and cursor.
        entry->signal_changed().connect([this, entry, i] { model_.setPhone(i, entry->get_text()); });
        row->append(*entry);
        // The helper is used within this pass of the loop, so it can capture by reference. The
        // click handler outlives the pass and therefore takes its own copy of `act`.
        auto button = [&](const char* icon, const char* tip, bool enabled, std::function<void()> act) {
            auto* b = Gtk::make_managed<Gtk::Button>();
            b->set_icon_name(icon);
            nameIconControl(*b, tip);
            b->add_css_class("flat");
            b->set_sensitive(enabled);
            // Redrawing removes this button: do it once the click has been handled.
            b->signal_clicked().connect([this, act] {
                act();
                Glib::signal_idle().connect_once([this] { drawPhones(); });
            });
            row->append(*b);
        };
        // The button is insensitive in the first row, which keeps i - 1 from wrapping below zero.
        // The last row's "Move down" is held back the same way.
        button("go-up-symbolic", _("Move up"), i > 0, [this, i] { model_.movePhone(i, i - 1); });
        button("go-down-symbolic", _("Move down"), i + 1 < numbers.size(), [this, i] { model_.movePhone(i, i + 1); });
        button("list-remove-symbolic", _("Remove"), true, [this, i] { model_.removePhone(i); });
        phones_.append(*row);
    }
}

void ProfileEditorScreen::edited(ProfileField field) {
    // From the first change on, a field shows its message even before Save has been tried.
    cells_[field].touched = true;
    // The whole form is redrawn because one change can affect another field: a new date of issue
    // may put an error at the date of expiry.
    drawMessages();
}

void ProfileEditorScreen::drawMessages() {
    // Holds pointers into `messages`, so that vector must stay alive and unchanged until the loop
    // below is done.
    std::map<ProfileField, const FieldMessage*> first;
    const auto messages = model_.check(localToday());
    for (const auto& m : messages)
        if (!first.count(m.field)) first[m.field] = &m;
    for (auto& [field, cell] : cells_) {
        auto it = first.find(field);
        // An untouched field keeps quiet until showAll_ is set, so a new form does not open full
        // of errors.
        const bool show = it != first.end() && (cell.touched || showAll_);
        cell.message->set_visible(show);
        // Both classes are taken off first, since a field can go from an error to a warning
        // between two redraws.
        cell.message->remove_css_class("error");
        cell.message->remove_css_class("warning");
        if (!show) continue;
        cell.message->set_text(it->second->text);
        cell.message->add_css_class(it->second->kind == FieldMessage::Kind::Error ? "error" : "warning");
    }
}

void ProfileEditorScreen::save() {
    auto result = model_.result(localToday());
    // With a record in hand the window ends here; warnings do not hold it back.
    if (result) return finish(std::move(result));
    // Stays set from here on, so later edits update the messages of untouched fields too.
    showAll_ = true;
    drawMessages();
    // The messages come in field order, so the focus goes to the first field with an error, and
    // fields with just a warning are passed over.
    for (const auto& m : model_.check(localToday()))
        if (m.kind == FieldMessage::Kind::Error) {
            cells_[m.field].input->grab_focus();
            break;
        }
}

void ProfileEditorScreen::finish(std::optional<PassportProfile> result) {
    // A second way out, such as Escape pressed again before the window is gone, stops here.
    // Otherwise the result would be settled twice and the window deleted twice.
    if (done_.settled()) return;
    set_visible(false);
    // The window goes once the signal that got here has returned.
    Glib::signal_idle().connect_once([this] { delete this; });
    // Comes after the deletion has been scheduled, not carried out, so the window and done_ still
    // exist while the result is handed over, even if the waiting coroutine goes on at once.
    done_.resolve(std::move(result));
}

}  // namespace pelmora
