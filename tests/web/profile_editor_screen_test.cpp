// The profile editor as a user meets it: Escape and Cancel hand back nothing, Enter in a field
// saves, a bad value keeps the window open with its message at the field, and a passport
// reading's marks are on the fields.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "features/profiles/profile_editor_screen.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// Depth-first search that starts with the widget itself. Where several widgets share a name the
// first in tree order wins, and null means there is none.
Gtk::Widget* findNamed(Gtk::Widget& w, const std::string& name) {
    if (std::string(w.get_name()) == name) return &w;
    for (auto* c = w.get_first_child(); c; c = c->get_next_sibling())
        if (auto* hit = findNamed(*c, name)) return hit;
    return nullptr;
}

// Opens the editor and plays the user's part in it. The coroutine writes its answer through a
// reference to this object, so the object has to stay at its address until the editor has
// answered.
struct EditorRun {
    // The outer optional is empty while the editor is open. Once it has answered, the inner one is
    // empty if nothing was handed back, or holds the saved profile.
    std::optional<std::optional<PassportProfile>> result;  // set once the editor has answered
    Gtk::Window* window = nullptr;

    explicit EditorRun(ProfileEditorModel model) {
        // The lambda captures nothing and takes everything as parameters: a coroutine keeps its
        // parameters in its own frame, while captures would die with this temporary lambda at the
        // first suspension.
        spawn([](EditorRun& r, ProfileEditorModel m) -> Task<void> {
            r.result = co_await ProfileEditorScreen::edit(nullptr, "Edit profile", std::move(m));
        }(*this, std::move(model)));
        // Looks for the window straight after the spawn, with no run of the main loop between, so
        // the editor has to have shown it by its first suspension; otherwise window stays null.
        // The visibility test leaves out hidden windows of the same name.
        for (auto* w : Gtk::Window::list_toplevels())
            if (w->get_name() == "profile-editor" && w->get_visible()) window = w;
        test::pumpFor(200ms);
    }
    template <typename W> W& widget(const std::string& name) {
        // A missing widget and one of another type both end as null here, and so in the same
        // exception.
        auto* w = dynamic_cast<W*>(findNamed(*window, name));
        if (!w) throw std::runtime_error("no widget " + name);
        return *w;
    }
    Gtk::Entry& entry(ProfileField f) { return widget<Gtk::Entry>(std::string(fieldName(f))); }
    // The message labels share one name, so the search starts from the field's own cell box and
    // not from the window.
    Gtk::Label& message(ProfileField f) {
        return dynamic_cast<Gtk::Label&>(*findNamed(widget<Gtk::Box>("cell-" + std::string(fieldName(f))), "message"));
    }
    // What a press of Enter in the entry does: its text part activates.
    void pressEnterIn(Gtk::Entry& e) { g_signal_emit_by_name(e.get_first_child()->gobj(), "activate"); }
    // Goes through the shortcut controllers of the window and activates the action of each
    // shortcut triggered by Escape. No key event is made, so this covers what the shortcut does
    // and not how the key reaches it.
    void pressEscape() {
        for (guint i = 0; i < g_list_model_get_n_items(window->observe_controllers()->gobj()); ++i) {
            // Each item got from a list model comes with a reference of its own, which the unref
            // at the end of the loop body gives back; the same holds for the shortcuts inside.
            auto* controller = static_cast<GObject*>(g_list_model_get_item(window->observe_controllers()->gobj(), i));
            if (GTK_IS_SHORTCUT_CONTROLLER(controller)) {
                auto* shortcuts = G_LIST_MODEL(controller);
                for (guint j = 0; j < g_list_model_get_n_items(shortcuts); ++j) {
                    auto* shortcut = GTK_SHORTCUT(g_list_model_get_item(shortcuts, j));
                    auto* trigger = gtk_shortcut_get_trigger(shortcut);
                    if (GTK_IS_KEYVAL_TRIGGER(trigger) &&
                        gtk_keyval_trigger_get_keyval(GTK_KEYVAL_TRIGGER(trigger)) == GDK_KEY_Escape)
                        gtk_shortcut_action_activate(gtk_shortcut_get_action(shortcut), GTK_SHORTCUT_ACTION_EXCLUSIVE,
                                                     GTK_WIDGET(window->gobj()), nullptr);
                    g_object_unref(shortcut);
                }
            }
            g_object_unref(controller);
        }
    }
    bool settle() { return test::pumpUntil([&] { return result.has_value(); }, 5s); }
};

}  // namespace

TEST(ProfileEditorScreen, EscapeAndCancelHandBackNothing) {
    struct Row {
        const char* name;
        std::function<void(EditorRun&)> leave;
    };
    const std::vector<Row> rows{
        {"escape", [](EditorRun& r) { r.pressEscape(); }},
        {"cancel_button", [](EditorRun& r) { g_signal_emit_by_name(r.widget<Gtk::Button>("cancel").gobj(), "clicked"); }},
        {"window_closed", [](EditorRun& r) { r.window->close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EditorRun run{ProfileEditorModel(seedProfile())};
        ASSERT_NE(run.window, nullptr);
        // An unsaved change is pending in each row, so an empty answer shows that the edit was
        // dropped.
        run.entry(ProfileField::lastName).set_text("CHANGED");
        row.leave(run);
        ASSERT_TRUE(run.settle()) << "the editor did not close";
        // settle() has made sure that the outer optional is set, so this compares the inner one:
        // answered, with no profile.
        EXPECT_EQ(*run.result, std::nullopt);
    }
}

TEST(ProfileEditorScreen, EnterSavesTheEditedRecord) {
    EditorRun run{ProfileEditorModel(seedProfile())};
    ASSERT_NE(run.window, nullptr);
    run.entry(ProfileField::lastName).set_text("kesslow orr");
    // Enter is pressed in another field than the edited one, so the save has to take in the whole
    // form and not just the field that has the key press.
    run.pressEnterIn(run.entry(ProfileField::placeOfBirth));
    ASSERT_TRUE(run.settle());
    ASSERT_TRUE(run.result->has_value());
    // The id is the seed's own: editing keeps the record's identity, and the name typed in small
    // letters comes back in capitals.
    EXPECT_EQ((*run.result)->id, "seed-1");
    EXPECT_EQ((*run.result)->lastName, "KESSLOW ORR");
    EXPECT_EQ((*run.result)->passportNo, "KT5092714");
}

TEST(ProfileEditorScreen, ABadValueKeepsTheEditorOpenWithItsMessage) {
    EditorRun run{ProfileEditorModel(seedProfile())};
    ASSERT_NE(run.window, nullptr);
    // Well formed as YYYY-MM-DD, yet February has no 30th, so a check of the pattern alone would
    // let it through.
    run.entry(ProfileField::dateOfExpiry).set_text("2035-02-30");
    run.entry(ProfileField::lastName).set_text("M\xC3\xBCller");
    EXPECT_TRUE(run.message(ProfileField::dateOfExpiry).get_visible());
    EXPECT_EQ(run.message(ProfileField::dateOfExpiry).get_text(), "Enter a real date as YYYY-MM-DD");
    EXPECT_TRUE(run.message(ProfileField::dateOfExpiry).has_css_class("error"));
    EXPECT_TRUE(run.message(ProfileField::lastName).has_css_class("warning"));
    EXPECT_FALSE(run.message(ProfileField::passportNo).get_visible());

    run.pressEnterIn(run.entry(ProfileField::lastName));
    // A refusal gives no signal to wait for, so the loop runs for a fixed time in which a wrong
    // save would have shown up.
    test::pumpFor(200ms);
    EXPECT_FALSE(run.result.has_value()) << "saved despite an impossible date";
    EXPECT_TRUE(run.window->get_visible());

    // Only the date is put right. The name keeps its warning, so this save shows the difference
    // between the two levels: an error blocks, a warning does not.
    run.entry(ProfileField::dateOfExpiry).set_text("2035-02-28");
    run.pressEnterIn(run.entry(ProfileField::dateOfExpiry));
    ASSERT_TRUE(run.settle());
    ASSERT_TRUE(run.result->has_value());
    EXPECT_EQ((*run.result)->dateOfExpiry, "2035-02-28");
    EXPECT_EQ((*run.result)->lastName, "M\xC3\x9CLLER") << "a warning does not refuse";
}
