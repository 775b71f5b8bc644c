#pragma once
#include <memory>
#include <optional>
#include <string>

#include "features/browser/page_feature.h"

namespace pelmora {

// The find bar: what is searched in the page and how many matches the page answered. A page
// that loads while the bar is open is searched again.
class FindInPage : public PageFeature {
public:
    explicit FindInPage(BrowserScreenContext& screen) : screen_(screen) {}

    bool open() const { return open_; }
    const std::string& text() const { return text_; }
    // None until the page has answered the current search.
    const std::optional<FindMatches>& matches() const { return matches_; }
    // "3 matches", "1 match", "No matches", "More than 1000 matches"; empty before an answer.
    std::string matchesLabel() const;

    void show();
    // The typed text; empty clears the highlight.
    void search(std::string text);
    void next();
    void previous();
    // Hides the bar and the highlight.
    void close();
    // The page's answer to the last search.
    void onMatches(FindMatches found);

    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

private:
    BrowserScreenContext& screen_;
    bool open_ = false;
    std::string text_;
    std::optional<FindMatches> matches_;
};

}  // namespace pelmora
