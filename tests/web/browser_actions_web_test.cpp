// The window's keyboard actions on the real browser screen and its web view: each action is
// activated on the window as its key would, and its effect read back from WebKit.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <fstream>
#include <set>
#include <tuple>

#include "app/window_actions.h"
#include "core/paths.h"
#include "core/version.h"
#include "features/browser/page_zoom.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/real_browser_screen.h"
#include "support/real_input.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

namespace {

// The screen's test server answers for this address. Paths are registered with serve() before the
// window is shown, so that the first load finds its page.
const std::string kTm30 = "http://tm30.immigration.go.th/tm30/";
const std::string kFindPage =
    "<title>Visas</title><p>Visa on arrival.</p><p>A visa exemption.</p><p>The VISA fee.</p><p>Other text.</p>";

// The real screen in a window with the app's actions, as the main window has them.
struct ActionScreen : RealScreen {
    explicit ActionScreen(std::string firstUrl) : RealScreen(std::move(firstUrl)) {}
    // The browser actions need both the window and the screen, the help actions only the window.
    // Tests that call show() alone would have no actions to activate.
    void showWithActions() {
        show();
        addBrowserActions(window, *screen);
        addHelpActions(window);
    }
    // The prefix names the window's action group, so tests pass the bare name. The outcome is not
    // returned: a wrong name shows up as a wait that runs out.
    void activate(const std::string& name) { window.activate_action("win." + name); }
    // An action the window does not have counts as disabled.
    bool enabled(const std::string& name) {
        auto action = window.lookup_action(name);
        return action && action->get_enabled();
    }
    // Needs a screen whose web view has been created. The cast to a reference throws if the
    // controller is of another kind.
    WebKitWebViewController& web() {
        return dynamic_cast<WebKitWebViewController&>(*screen->state().webViewController());
    }
    // Gives null both when no visible button has the tooltip and when several do, so a result
    // means that exactly one is on screen.
    Gtk::Button* buttonWithTooltip(const std::string& tip) {
        auto found = test::findWidgets<Gtk::Button>(
            *screen, [&](Gtk::Button& b) { return b.get_tooltip_text().raw() == tip && test::shownOnScreen(b); });
        return found.size() == 1 ? found[0] : nullptr;
    }
    // Throws when the entry is not found exactly once, because a reference has no null value to
    // report that with.
    Gtk::Entry& address() {
        auto found = test::findWidgets<Gtk::Entry>(*screen, [](Gtk::Entry& e) {
            return GTK_IS_ENTRY(e.gobj()) && e.get_placeholder_text().raw() == "Search or enter address";
        });
        if (found.size() != 1) throw std::runtime_error("no address bar");
        return *found[0];
    }
    Gtk::SearchBar& findBar() { return *test::findWidgets<Gtk::SearchBar>(*screen).at(0); }
    // Searched for inside the find bar, so a search entry elsewhere in the screen cannot be picked
    // up. at(0) throws if there is none.
    Gtk::SearchEntry& findEntry() { return *test::findWidgets<Gtk::SearchEntry>(findBar()).at(0); }
    // Whether the keyboard focus is on `w` or inside it (an entry's text part takes it).
    bool focusIn(Gtk::Widget& w) {
        auto* focus = window.get_focus();
        return focus && (focus == &w || focus->is_ancestor(w));
    }
    // Finds the label by its accessible role, since its text is what changes. The fallback text
    // differs from the counts the tests wait for, so a missing label cannot look like an empty
    // count.
    std::string findCount() {
        auto labels = test::findWidgets<Gtk::Label>(findBar(), [](Gtk::Label& l) {
            return l.get_accessible_role() == Gtk::Accessible::Role::STATUS;
        });
        return labels.size() == 1 ? labels[0]->get_text().raw() : "(no count label)";
    }
    // Asks the document itself by script. An answer that is not a string becomes empty text, so
    // callers can poll while a page is still arriving.
    std::string title() {
        auto t = test::runTask(web().evaluateJavascript("document.title", ""));
        return t && t->is_string() ? t->get<std::string>() : "";
    }
};

// Counts only visible windows, so a dialog that was closed but still exists does not disturb the
// count of one that the tests wait for.
template <typename T> std::vector<T*> toplevels() {
    std::vector<T*> found;
    auto list = Gtk::Window::list_toplevels();
    for (auto* w : list)
        if (auto* t = dynamic_cast<T*>(w); t && w->get_visible()) found.push_back(t);
    return found;
}

}  // namespace

TEST(BrowserActionsWeb, ReloadFetchesThePageAgainAndWithoutTheCacheSaysSo) {
    ActionScreen s(kTm30);
    // The page may be kept for an hour, so a plain visit could be answered from the cache. The
    // server's request count shows that a reload still goes out.
    s.server.serve("/tm30/", {.body = "<title>TM30</title>", .cacheControl = "max-age=3600"});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    ASSERT_EQ(s.server.requests["/tm30/"], 1);

    s.activate("reload");
    // The address is the same before and after a reload, so the second request at the server is
    // the sign that the reload took place.
    ASSERT_TRUE(test::pumpUntil([&] { return s.server.requests["/tm30/"] == 2; }, 20s));
    ASSERT_TRUE(s.waitForPage(kTm30));
    // The ordinary reload must not send no-cache. Otherwise the check after the second action
    // would not tell the two apart.
    EXPECT_EQ(s.server.cacheControlSent["/tm30/"].find("no-cache"), std::string::npos);

    s.activate("reload-bypass-cache");
    ASSERT_TRUE(test::pumpUntil([&] { return s.server.requests["/tm30/"] == 3; }, 20s));
    EXPECT_NE(s.server.cacheControlSent["/tm30/"].find("no-cache"), std::string::npos)
        << s.server.cacheControlSent["/tm30/"];
}

// While a page loads the address bar shows the engine's progress and Reload is Stop (its
// icon, its name and the Escape action); stopping brings Reload back.
TEST(BrowserActionsWeb, StopEndsALoadAndReloadIsStopMeanwhile) {
    const std::string stuck = "http://tm30.immigration.go.th/stuck";
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    // The title comes at the head of a response that stays open, so the document can be recognised
    // while its load is still running.
    s.server.serve("/stuck", {.body = "<title>Stuck</title>" + std::string(8192, ' '), .neverEnds = true});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    // The state at rest, checked first so that the changes seen during the load are known to come
    // from it.
    EXPECT_FALSE(s.enabled("stop"));
    ASSERT_NE(s.buttonWithTooltip("Reload"), nullptr);
    EXPECT_EQ(s.address().get_progress_fraction(), 0.0);

    // The task ends although the page does not finish loading, so waiting for it here does not
    // hang.
    test::runTask(s.web().loadUrl(stuck));
    // waitForPage is of no use for a load that does not end, so the title tells when the new
    // document has taken over.
    ASSERT_TRUE(test::pumpUntil([&] { return s.title() == "Stuck"; }, 20s));
    ASSERT_TRUE(s.screen->state().loading());
    auto* stop = s.buttonWithTooltip("Stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->get_icon_name(), "process-stop-symbolic");
    // With the Stop button found and no Reload button visible, the two cannot be standing side by
    // side.
    EXPECT_EQ(s.buttonWithTooltip("Reload"), nullptr);
    EXPECT_GT(s.address().get_progress_fraction(), 0.0);
    EXPECT_TRUE(s.enabled("stop"));

    s.activate("stop");
    ASSERT_TRUE(test::pumpUntil([&] { return !s.screen->state().loading(); }, 20s));
    // The screen's state could be cleared while WebKit went on loading, so the engine is asked as
    // well.
    EXPECT_FALSE(webkit_web_view_is_loading(s.web().view()));
    EXPECT_NE(s.buttonWithTooltip("Reload"), nullptr);
    EXPECT_EQ(s.address().get_progress_fraction(), 0.0);
    EXPECT_FALSE(s.enabled("stop"));
}

TEST(BrowserActionsWeb, BackAndForwardWalkTheHistory) {
    const std::string second = "http://tm30.immigration.go.th/second";
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.server.serve("/second", {"<title>Second</title>"});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    // The first page has nothing before it, so going back must be off until a second page has been
    // visited.
    EXPECT_FALSE(s.enabled("navigation-back"));
    test::runTask(s.web().loadUrl(second));
    ASSERT_TRUE(s.waitForPage(second));
    // The action follows the history with a delay, so its state is waited for. Activating it while
    // it is still disabled would do nothing.
    ASSERT_TRUE(test::pumpUntil([&] { return s.enabled("navigation-back"); }, 5s));
    EXPECT_FALSE(s.enabled("navigation-forward"));

    s.activate("navigation-back");
    ASSERT_TRUE(s.waitForPage(kTm30));
    // Forward becomes available only once back has been used, since the second page was the newest
    // entry until then.
    ASSERT_TRUE(test::pumpUntil([&] { return s.enabled("navigation-forward"); }, 5s));
    s.activate("navigation-forward");
    ASSERT_TRUE(s.waitForPage(second));
    EXPECT_EQ(s.title(), "Second");
}

TEST(BrowserActionsWeb, FindShowsTheMatchCountAndClosingEndsIt) {
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {kFindPage});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    EXPECT_FALSE(s.findBar().get_search_mode());

    // Opening the bar must also move the keyboard focus into its entry, so that the user can type
    // at once.
    s.activate("find");
    ASSERT_TRUE(test::pumpUntil([&] { return s.findBar().get_search_mode(); }, 5s));
    EXPECT_TRUE(s.focusIn(s.findEntry()));
    s.findEntry().set_text("visa");
    // The page's text has Visa, visa and VISA once each, so the search ignores case. Visas in the
    // title is not part of the text and is not counted.
    ASSERT_TRUE(test::pumpUntil([&] { return s.findCount() == "3 matches"; }, 20s)) << s.findCount();
    s.findEntry().set_text("visa on");
    // Only the first paragraph reads "Visa on", so the count is one and the label uses the
    // singular.
    ASSERT_TRUE(test::pumpUntil([&] { return s.findCount() == "1 match"; }, 20s)) << s.findCount();
    s.findEntry().set_text("passport");
    // A word the page lacks must give a message of its own instead of a zero or the previous
    // count.
    ASSERT_TRUE(test::pumpUntil([&] { return s.findCount() == "No matches"; }, 20s)) << s.findCount();

    // The bar's close button (Escape is pressed for real in KeysReachTheirActions).
    auto close = test::findWidgets<Gtk::Button>(
        s.findBar(), [](Gtk::Button& b) { return b.get_tooltip_text().raw() == "Close find bar"; });
    ASSERT_EQ(close.size(), 1u);
    close[0]->activate();  // as Space on it does
    ASSERT_TRUE(test::pumpUntil([&] { return !s.findBar().get_search_mode(); }, 5s));
    // The search has to end in the screen's state too, not just disappear from view.
    EXPECT_FALSE(s.screen->state().findInPage().open());
    s.activate("find");
    ASSERT_TRUE(test::pumpUntil([&] { return s.findBar().get_search_mode(); }, 5s));
    // Opened again, the bar starts fresh: neither the last word, passport, nor its "No matches" is
    // kept.
    EXPECT_EQ(s.findEntry().get_text(), "");
    EXPECT_EQ(s.findCount(), "");
}

// Zoom is the site's: kept in the store, given back to the site in a new window on the same
// store, and not carried to another site.
TEST(BrowserActionsWeb, ZoomIsAppliedKeptPerSiteAndRestoredInANewWindow) {
    const std::string other = "http://www.immigration.go.th/";
    {
        // The first window lives in a block of its own and is gone before the second is made, so
        // the zoom can only come back through the store.
        ActionScreen s(kTm30);
        s.server.serve("/tm30/", {"<title>TM30</title>"});
        s.server.serve("/", {"<title>Bureau</title>"});
        s.showWithActions();
        ASSERT_TRUE(s.waitForPage(kTm30));
        s.activate("zoom-in");
        s.activate("zoom-in");
        // Each step adds 0.1, so two steps lead from 1.0 to 1.2. The values are floating point, so
        // they are compared with a small tolerance.
        ASSERT_TRUE(test::pumpUntil([&] { return std::abs(s.web().zoomLevel() - 1.2) < 0.001; }, 5s));
        test::runTask(s.web().loadUrl(other));
        ASSERT_TRUE(s.waitForPage(other));
        // The other host has no zoom of its own and must go back to 1.0, although the same web
        // view stood at 1.2 a moment ago.
        ASSERT_TRUE(test::pumpUntil([&] { return std::abs(s.web().zoomLevel() - 1.0) < 0.001; }, 5s))
            << s.web().zoomLevel();
    }
    auto store = test::runTask(SqliteKeyValueStoreFactory().open());
    // The value is kept as text with two decimals under a key made from the host, so the path
    // plays no part in it.
    EXPECT_EQ(test::runTask(store->getString(PageZoom::keyFor("tm30.immigration.go.th"))), "1.20");

    ActionScreen again(kTm30);
    again.server.serve("/tm30/", {"<title>TM30</title>"});
    again.showWithActions();
    ASSERT_TRUE(again.waitForPage(kTm30));
    // No zoom action has been used in this window, so 1.2 can only have been read from the store.
    ASSERT_TRUE(test::pumpUntil([&] { return std::abs(again.web().zoomLevel() - 1.2) < 0.001; }, 5s))
        << again.web().zoomLevel();
    again.activate("zoom-normal");
    ASSERT_TRUE(test::pumpUntil([&] { return std::abs(again.web().zoomLevel() - 1.0) < 0.001; }, 5s));
    // Going back to the normal size removes the entry instead of storing 1.00. The removal may
    // come after the visible change, so it is polled.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !test::runTask(store->getString(PageZoom::keyFor("tm30.immigration.go.th"))); }, 5s));
}

TEST(BrowserActionsWeb, LocationFocusesAndSelectsTheAddress) {
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    // Moves the focus to the page first. If the address bar already had it, the check below would
    // pass without the action doing anything.
    gtk_widget_grab_focus(GTK_WIDGET(s.web().view()));
    s.activate("location");
    ASSERT_TRUE(test::pumpUntil([&] { return s.focusIn(s.address()); }, 5s));
    int start = 0, end = 0;
    ASSERT_TRUE(s.address().get_selection_bounds(start, end));
    EXPECT_EQ(start, 0);
    // The end of the selection is counted in characters and size() in bytes. The two agree because
    // the address is plain ASCII.
    EXPECT_EQ(end, static_cast<int>(kTm30.size()));
}

TEST(BrowserActionsWeb, AutofillRunsTheAutofillCommand) {
    const std::string lookAlike = "http://tdac-thailand-online.example/apply";
    ActionScreen s(lookAlike);
    s.server.serve("/apply", {"<title>Apply</title><h1>Thailand Digital Arrival Card</h1>"});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(lookAlike));
    ASSERT_TRUE(s.enabled("autofill"));
    // Kept only for the failure message, to show whether the status changed at all.
    const std::string before = s.screen->state().status();
    s.activate("autofill");
    // The look-alike is refused with the warning's words: the command ran on this page.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return s.screen->state().status().starts_with("This is not the official site"); }, 20s))
        << s.screen->state().status() << " (before: " << before << ")";
}

TEST(BrowserActionsWeb, PrintOpensTheDesktopsPrintDialog) {
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {"<title>TM30</title><p>Receipt</p>"});
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    ASSERT_TRUE(s.enabled("print"));
    // The dialog runs its own loop until answered: this answers it from inside that loop.
    bool seen = false;
    // Connected before the action starts, because activating it may not return until the dialog
    // has been answered.
    auto answer = Glib::signal_timeout().connect(
        [&] {
            GList* all = gtk_window_list_toplevels();
            // The dialog is recognised by its type name among all top-level windows. Only the list
            // is freed afterwards, since the windows in it are not owned here.
            for (GList* l = all; l; l = l->next)
                if (std::string(G_OBJECT_TYPE_NAME(l->data)) == "GtkPrintUnixDialog" &&
                    gtk_widget_get_visible(GTK_WIDGET(l->data))) {
                    seen = true;
                    // Cancels, so nothing is sent to a printer and the dialog's loop ends.
                    gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
                }
            g_list_free(all);
            // Keeps the timer going every 100 ms until the dialog was found, then ends it.
            return !seen;
        },
        100);
    s.activate("print");
    EXPECT_TRUE(test::pumpUntil([&] { return seen; }, 20s));
    // Needed when the dialog did not appear: the timer would otherwise go on and use the local
    // flag after the test has ended.
    answer.disconnect();
}

// The confirmation pages are printed to PDF: "Print to File" writes the page as a PDF file.
TEST(BrowserActionsWeb, PrintToFileWritesAPdfOfThePage) {
    WebKitWebViewFactory factory(true);
    bool loaded = false;
    // The callback writes to a local flag, which therefore has to be declared before the
    // controller and outlive it.
    auto web = factory.createController({.onCreated = {}, .onLoadFinished = [&](std::optional<std::string>) { loaded = true; }});
    Gtk::Window window;
    window.set_default_size(800, 600);
    window.set_child(*Glib::wrap(GTK_WIDGET(web->view())));
    window.present();
    // The page is given as text with an address to go with it, so this test needs no server.
    webkit_web_view_load_html(web->view(),
                              "<h1>Arrival card submitted</h1><p>Reference TDAC-0001</p>"
                              "<p>Keep this page.</p>",
                              "https://tdac.immigration.go.th/arrival-card/done");
    // Printing starts only after the load has finished, so that the file is made from the complete
    // page.
    ASSERT_TRUE(test::pumpUntil([&] { return loaded; }, 20s));
    const std::string pdf = dataDir() + "/confirmation.pdf";
    test::runTask(web->printToPdf(pdf));
    const std::string bytes = test::readFile(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    // A PDF file begins with these five characters. Together with the size check this rules out an
    // empty file or one of another kind.
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // Takes the web view out of the window while both still exist.
    window.unset_child();
}

TEST(BrowserActionsWeb, AboutTellsTheVersionAndWhereTheDataLives) {
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.showWithActions();
    // The page is not waited for, since the dialog does not depend on what is loaded.
    s.activate("about");
    ASSERT_TRUE(test::pumpUntil([] { return toplevels<Gtk::AboutDialog>().size() == 1; }, 5s));
    auto* about = toplevels<Gtk::AboutDialog>()[0];
    EXPECT_EQ(about->get_version(), kVersion);
    // The data directory only has to occur somewhere in the comments, so the text around it may
    // change freely.
    EXPECT_NE(about->get_comments().raw().find(dataDir()), std::string::npos) << about->get_comments();
    EXPECT_EQ(about->get_website(), "https://tdac.immigration.go.th/");
    // Closed before the shortcuts window is asked for, so that the two are not open together.
    about->close();

    s.activate("show-help-overlay");
    ASSERT_TRUE(test::pumpUntil([] { return toplevels<Gtk::ShortcutsWindow>().size() == 1; }, 5s));
    toplevels<Gtk::ShortcutsWindow>()[0]->close();
}

TEST(BrowserActionsWeb, ShortcutKeysAreValidAndNoKeyHasTwoActions) {
    // Keys are compared as parsed and not as written, so two spellings of one shortcut, such as
    // <Ctrl>f and <Control>f, count as the same.
    std::set<std::pair<guint, GdkModifierType>> seen;
    for (const auto& s : windowShortcuts())
        for (const auto& accel : s.accels) {
            guint key = 0;
            GdkModifierType mods{};
            ASSERT_TRUE(gtk_accelerator_parse(accel.c_str(), &key, &mods)) << accel;
            // insert() reports false for a pair already present. A shortcut without an action may
            // repeat a key, but it is still recorded, so an entry with an action that comes later
            // on the same key fails.
            EXPECT_TRUE(seen.insert({key, mods}).second || s.action.empty()) << accel << " is bound twice";
        }
}

// Real key presses through the window, with the accelerators the program sets.
TEST(BrowserActionsWeb, KeysReachTheirActions) {
    // NON_UNIQUE keeps another running application with this name from taking over the start.
    auto app = Gtk::Application::create("app.pelmora.KeysTest", Gio::Application::Flags::NON_UNIQUE);
    ASSERT_TRUE(app->register_application());
    setWindowAccels(*app);
    const std::string second = "http://tm30.immigration.go.th/second";
    ActionScreen s(kTm30);
    s.server.serve("/tm30/", {kFindPage});
    s.server.serve("/second", {"<title>Second</title>"});
    // The accelerators belong to the application and reach only windows added to it, so the window
    // must join before the first key is pressed.
    app->add_window(s.window);
    s.showWithActions();
    ASSERT_TRUE(s.waitForPage(kTm30));
    auto* window = GTK_WIDGET(s.window.gobj());

    test::realKeys(window, "ctrl+f");
    ASSERT_TRUE(test::pumpUntil([&] { return s.findBar().get_search_mode(); }, 5s));
    // Waits for the focus as well as for the bar, since the later Escape goes to whatever has the
    // focus.
    ASSERT_TRUE(test::pumpUntil([&] { return s.focusIn(s.findEntry()); }, 5s));
    s.findEntry().set_text("visa");  // typing is the entry's own business
    ASSERT_TRUE(test::pumpUntil([&] { return s.findCount() == "3 matches"; }, 20s)) << s.findCount();
    test::realKeys(window, "Escape");
    // The bar must be closed before the next key, so that the zoom keys are pressed with the page
    // in its normal state.
    ASSERT_TRUE(test::pumpUntil([&] { return !s.findBar().get_search_mode(); }, 5s));

    test::realKeys(window, "ctrl+plus");
    ASSERT_TRUE(test::pumpUntil([&] { return std::abs(s.web().zoomLevel() - 1.1) < 0.001; }, 5s));
    test::realKeys(window, "ctrl+0");
    ASSERT_TRUE(test::pumpUntil([&] { return std::abs(s.web().zoomLevel() - 1.0) < 0.001; }, 5s));

    test::realKeys(window, "ctrl+l");
    ASSERT_TRUE(test::pumpUntil([&] { return s.focusIn(s.address()); }, 5s));
    // Gives the focus back to the page between the two keys. Without this F6 would seem to work
    // just because Ctrl+L had before it.
    gtk_widget_grab_focus(GTK_WIDGET(s.web().view()));
    test::realKeys(window, "F6");
    ASSERT_TRUE(test::pumpUntil([&] { return s.focusIn(s.address()); }, 5s));

    test::runTask(s.web().loadUrl(second));
    ASSERT_TRUE(s.waitForPage(second));
    // A key whose action is disabled does nothing, so the history must be ready before Alt+Left is
    // pressed.
    ASSERT_TRUE(test::pumpUntil([&] { return s.enabled("navigation-back"); }, 5s));
    test::realKeys(window, "alt+Left");
    ASSERT_TRUE(s.waitForPage(kTm30));
    // Separates the window from the application while both are still alive.
    app->remove_window(s.window);
}

namespace {

// The output of a short command, or nothing when it failed.
std::optional<std::string> commandOutput(std::vector<std::string> args) {
    // The arguments are taken by value because the list needs pointers to changeable text. They
    // point into args and end with a null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GError* err = nullptr;
    GSubprocess* p = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &err);
    // Reached when the program could not be started at all, for example because it is not
    // installed.
    if (!p) {
        g_error_free(err);
        return std::nullopt;
    }
    char* out = nullptr;
    // The call waits for the command to end. Only after that may its success be asked for, so the
    // order of the two conditions matters.
    const bool ok = g_subprocess_communicate_utf8(p, nullptr, nullptr, &out, nullptr, nullptr) &&
                    g_subprocess_get_successful(p);
    std::string text = out ? out : "";
    g_free(out);
    g_object_unref(p);
    // Decided after the buffer and the process object have been released, so the failure path
    // leaks neither.
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace

// Ctrl+Q in the program's own window ends the program, and cleanly.
TEST(BrowserActionsWeb, CtrlQQuitsTheProgram) {
    // A local file, so the program's first page needs neither a server nor the network.
    const std::string page = "file://" + std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/portal_login.html";
    std::string program = std::string(PELMORA_BINARY_DIR) + "/pelmora";
    // A bus of its own, with an unlocked keyring in a home of its own: a Pelmora that another
    // test started must not take this start over, and no keyring prompt may stand before the window.
    const std::string home = dataDir() + "/home";
    const std::string homeVar = "HOME=" + home, dataVar = "XDG_DATA_HOME=" + home + "/data",
                      configVar = "XDG_CONFIG_HOME=" + home + "/config", cacheVar = "XDG_CACHE_HOME=" + home + "/cache";
    // With sh -c the two words after the script become $0 and $1, the program and the page, so
    // their paths need no quoting in the script. exec replaces the shell, so the exit status
    // passed on is the program's own.
    const std::string run = "mkdir -p \"$HOME\" && printf pw | gnome-keyring-daemon --unlock --components=secrets "
                            ">/dev/null && exec \"$0\" \"$1\"";
    // The entries point into the strings built above, which must live until the process has been
    // started.
    const char* argv[] = {"env", homeVar.c_str(), dataVar.c_str(), configVar.c_str(), cacheVar.c_str(), "dbus-run-session", "--", "sh", "-c", run.c_str(),
                          program.c_str(), page.c_str(), nullptr};
    GError* err = nullptr;
    GSubprocess* proc = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &err);
    ASSERT_NE(proc, nullptr) << err->message;
    std::string window;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Matches visible windows whose whole title is Pelmora. xdotool fails when it finds
            // none, which arrives here as no value and leads to another try.
            auto found = commandOutput({"xdotool", "search", "--onlyvisible", "--name", "^Pelmora$"});
            if (!found || found->empty()) {
                // A pause between tries, so that a new xdotool is not started without rest for up
                // to a minute.
                test::pumpFor(200ms);
                return false;
            }
            // xdotool prints one window number on each line, and the first is used.
            window = found->substr(0, found->find('\n'));
            return true;
        },
        60s))
        << "the program showed no window";
    test::pumpFor(1s);  // its first page on the way
    bool ended = false;
    // The callback runs only while the main loop is pumped, and it writes to a local flag. That
    // flag has to stay alive until the process is known to have ended.
    g_subprocess_wait_async(
        proc, nullptr, [](GObject*, GAsyncResult*, gpointer d) { *static_cast<bool*>(d) = true; }, &ended);
    // The key goes to the window that has the focus, so the window is raised and focused first,
    // and --sync waits until that has happened.
    test::runXdotool({"windowraise", window, "windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    const bool quit = test::pumpUntil([&] { return ended; }, 20s);
    // Ends a program that ignored the key, so that it does not live on beside the following tests.
    if (!quit) g_subprocess_force_exit(proc);
    EXPECT_TRUE(quit) << "Ctrl+Q left the program running";
    if (quit) {
        // The exit code is only valid for a process that ended by itself, so that is asked first.
        // A crash fails here even though the program is gone.
        EXPECT_TRUE(g_subprocess_get_if_exited(proc) && g_subprocess_get_exit_status(proc) == 0);
    } else {
        // After the forced end the callback is still due, and it is waited for before the flag it
        // writes to goes away.
        test::pumpUntil([&] { return ended; }, 5s);
    }
    g_object_unref(proc);
}
