/*
 * Keeps the find bar's state and passes its searches to the web view. The match count arrives
 * later through onMatches, so it is cleared whenever a new search starts and the label stays empty
 * until an answer comes.
 */
#include "features/browser/find_in_page.h"

#include "core/i18n.h"

namespace pelmora {

std::string FindInPage::matchesLabel() const {
    if (!matches_) return {};
    const unsigned n = matches_->count;
    if (matches_->moreThanCounted) return formatText(ngettext("More than %u match", "More than %u matches", n), n);
    if (n == 0) return _("No matches");
    return formatText(ngettext("%u match", "%u matches", n), n);
}

void FindInPage::show() {
    open_ = true;
    screen_.redraw();
}

void FindInPage::search(std::string text) {
    // Unchanged text returns early, so repeating it does not restart the search.
    if (!open_ || text == text_) return;
    text_ = std::move(text);
    matches_.reset();
    if (auto c = screen_.webViewController()) {
        if (text_.empty()) c->endFind();
        else c->findText(text_);
    }
    screen_.redraw();
}

void FindInPage::next() {
    if (auto c = screen_.webViewController(); c && open_ && !text_.empty()) c->findNext();
}

void FindInPage::previous() {
    if (auto c = screen_.webViewController(); c && open_ && !text_.empty()) c->findPrevious();
}

void FindInPage::close() {
    if (!open_) return;
    // Cleared before the highlight is ended, so that a late answer is dropped by onMatches.
    open_ = false;
    // The next search starts afresh, as the bar shows it: empty.
    text_.clear();
    matches_.reset();
    if (auto c = screen_.webViewController()) c->endFind();
    screen_.redraw();
}

void FindInPage::onMatches(FindMatches found) {
    // An answer that comes after the bar was closed or emptied belongs to no search.
    if (!open_ || text_.empty()) return;
    matches_ = found;
    screen_.redraw();
}

Task<void> FindInPage::onPageLoaded(std::shared_ptr<WebViewController> controller, std::string) {
    if (open_ && !text_.empty()) {
        matches_.reset();
        // Goes straight to the controller, because search() would ignore text that has not
        // changed.
        controller->findText(text_);
        screen_.redraw();
    }
    co_return;
}

}  // namespace pelmora
