/*
 * Declares a GTK window that owns a ProfileEditorModel and reports its outcome through a
 * Completion, so that a coroutine can await the static edit() and receive an optional record. The
 * widgets of each field are kept in one map keyed by ProfileField, so a field's input and message
 * label are found from its key.
 */
#pragma once
#include <gtkmm.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/country_picker.h"
#include "core/completion.h"
#include "core/task.h"
#include "features/profiles/profile_editor_model.h"

namespace pelmora {

// The profile editor, a modal window over the app: Save (or Enter) hands back the record to
// store; Cancel, Escape or closing the window hand back nothing.
class ProfileEditorScreen : public Gtk::Window {
public:
    static Task<std::optional<PassportProfile>> edit(Gtk::Window* parent, std::string title,
                                                     ProfileEditorModel model);
    ProfileEditorScreen(std::string title, ProfileEditorModel model, Completion<std::optional<PassportProfile>> done);

private:
    // The raw pointers start null and Cell frees nothing, so a Cell must not be used once its
    // widgets are destroyed.
    struct Cell {
        Gtk::Box* box = nullptr;
        Gtk::Widget* input = nullptr;
        Gtk::Label* message = nullptr;
        bool touched = false;
    };

    Gtk::Widget& buildCell(ProfileField field, const char* caption, Gtk::Widget& input);
    Gtk::Entry& textEntry(ProfileField field, const char* placeholder = "");
    Gtk::Widget& countryPicker(ProfileField field);
    Gtk::Widget& sexPicker();
    Gtk::Widget& buildPhones();
    Gtk::Widget& buildDocuments();
    void drawPhones();
    void edited(ProfileField field);
    void drawMessages();
    void save();
    void finish(std::optional<PassportProfile> result);

    ProfileEditorModel model_;
    Completion<std::optional<PassportProfile>> done_;
    std::map<ProfileField, Cell> cells_;
    // Null until a picker is assigned.
    CountryPicker* residence_ = nullptr;
    bool showAll_ = false;
    Gtk::Box phones_{Gtk::Orientation::VERTICAL, 4};
    Gtk::Button save_, cancel_;
};

}  // namespace pelmora
