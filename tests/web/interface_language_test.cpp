// The browser screen in the desktop's language: the built catalogues, drawn with fonts the
// system has for the script.
#include <gtest/gtest.h>

#include "app/window_actions.h"
#include "support/real_browser_screen.h"
#include "support/scoped_language.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

namespace {

struct LanguageRow {
    const char* name;
    const char* language;
    std::string autofill;     // the Autofill button's label
    std::string placeholder;  // the address bar's
    std::string officialSite;
    std::string shortcutsGroup;  // the shortcuts window's first group
};

void PrintTo(const LanguageRow& r, std::ostream* os) { *os << r.name; }

class InterfaceLanguageWeb : public testing::TestWithParam<LanguageRow> {};

// Walks the widget tree depth first, parent before children, so the titles come out in tree order
// and the first one is the window's first group. A group without a title adds an empty string and
// still takes its place in the list.
void collectGroupTitles(GtkWidget* w, std::vector<std::string>& titles) {
    if (GTK_IS_SHORTCUTS_GROUP(w)) {
        gchar* title = nullptr;
        // g_object_get hands over a newly allocated copy of a string property, hence the g_free
        // after it has been copied into the vector.
        g_object_get(w, "title", &title, nullptr);
        titles.emplace_back(title ? title : "");
        g_free(title);
    }
    for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        collectGroupTitles(c, titles);
}

TEST_P(InterfaceLanguageWeb, BrowserScreenShowsItsLabelsTranslated) {
    const LanguageRow& row = GetParam();
    // Set before the screen is built, so that its labels are made in the row's language, and held
    // until the test ends.
    test::ScopedLanguage lang(row.language);
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));

    auto labels =
        test::findWidgets<Gtk::Label>(*s.screen, [&](Gtk::Label& l) { return l.get_text().raw() == row.autofill; });
    ASSERT_EQ(labels.size(), 1u) << "no label \"" << row.autofill << "\"";
    Gtk::Label& autofill = *labels[0];
    EXPECT_TRUE(test::shownOnScreen(autofill));
    // A label has no width before its first layout pass, so the glyph count below waits for one.
    ASSERT_TRUE(test::pumpUntil([&] { return autofill.get_width() > 0; }, 5s));
    // Drawn in the script's own letters, not as boxes for glyphs no font has.
    EXPECT_EQ(autofill.get_layout()->get_unknown_glyphs_count(), 0);

    auto entries = test::findWidgets<Gtk::Entry>(
        *s.screen, [&](Gtk::Entry& e) { return e.get_placeholder_text().raw() == row.placeholder; });
    EXPECT_EQ(entries.size(), 1u) << "no address bar with the placeholder \"" << row.placeholder << "\"";
    EXPECT_NE(s.button(row.officialSite), nullptr);
    EXPECT_EQ(s.button("Open the official site"), nullptr) << "an English label in a translated screen";

    addHelpActions(s.window);
    s.window.activate_action("win.show-help-overlay");
    // The action hands back no window, so the shortcuts window is looked for among the
    // application's toplevels until it turns up.
    Gtk::Window* shortcuts = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (auto* w : Gtk::Window::list_toplevels())
                if (auto* sw = dynamic_cast<Gtk::ShortcutsWindow*>(w)) shortcuts = sw;
            return shortcuts != nullptr;
        },
        5s));
    std::vector<std::string> groups;
    collectGroupTitles(GTK_WIDGET(shortcuts->gobj()), groups);
    // Closed only after the titles are read from its widgets, but before the fatal check below, so
    // that a failing row does not leave its window open for the next one.
    shortcuts->close();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0], row.shortcutsGroup);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterfaceLanguageWeb,
    testing::Values(LanguageRow{"SimplifiedChinese", "zh_CN", "自动填写", "搜索或输入网址", "打开官方网站", "导航"},
                    LanguageRow{"Thai", "th", "กรอกอัตโนมัติ", "ค้นหาหรือป้อนที่อยู่เว็บ", "เปิดเว็บไซต์ทางการ", "การนำทาง"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
