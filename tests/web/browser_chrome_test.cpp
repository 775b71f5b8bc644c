// The browser screen's own controls, used as a user would, over a real web view.
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "support/real_browser_screen.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

namespace {

const std::string kTdacFree =
    std::string("This is not the official site. The official TDAC arrival card is free: open ") + hosts::kTdac;

Gtk::Label* labelWithText(Gtk::Widget& root, const std::string& text) {
    auto found = test::findWidgets<Gtk::Label>(root, [&](Gtk::Label& l) { return l.get_text().raw() == text; });
    return found.size() == 1 ? found[0] : nullptr;
}

}  // namespace

// A look-alike of the arrival card: the bar says so above the page, Autofill refuses with the
// same words, and the bar's button leaves for the official site.
TEST(BrowserChromeWeb, LookAlikeShowsTheWarningBarAndItsButtonOpensTheOfficialSite) {
    const std::string lookAlike = "http://tdac-thailand-online.example/apply";
    RealScreen s(lookAlike);
    s.server.serve("/apply", {"<title>Apply</title><h1>Thailand Digital Arrival Card – fast track</h1>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(lookAlike));
    auto* text = labelWithText(*s.screen, kTdacFree);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return test::shownOnScreen(*text); }, 5s));
    auto* open = s.button("Open the official site");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(test::shownOnScreen(*open));

    auto autofill = test::findWidgets<Gtk::Button>(*s.screen, [](Gtk::Button& b) {
        return labelWithText(b, "Autofill") != nullptr;
    });
    ASSERT_EQ(autofill.size(), 1u);
    autofill[0]->activate();
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().status() == kTdacFree; }, 20s));

    open->activate();
    const std::string official = std::string("https://") + hosts::kTdac + "/";
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().currentUri().text() == official; }, 20s));
    EXPECT_FALSE(test::shownOnScreen(*text));
}
