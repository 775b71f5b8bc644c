#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/completion.h"
#include "features/browser/browser_view.h"

namespace pelmora::test {

// Records what the screen would have shown; dialogs answer from a queue.
class FakeBrowserView : public BrowserView {
public:
    int redraws = 0;
    std::vector<std::string> toasts;
    std::vector<DialogSpec> dialogs;
    std::deque<std::optional<bool>> dialogAnswers;  // empty: dismissed
    std::vector<std::pair<std::string, std::string>> panels;

    void redraw() override { ++redraws; }
    void showToast(const std::string& text) override { toasts.push_back(text); }
    Task<std::optional<bool>> showDialog(DialogSpec spec) override {
        dialogs.push_back(spec);
        std::optional<bool> answer;
        if (!dialogAnswers.empty()) {
            answer = dialogAnswers.front();
            dialogAnswers.pop_front();
        }
        co_return answer;
    }
    Task<void> showBottomPanel(std::string title, std::string text) override {
        panels.emplace_back(std::move(title), std::move(text));
        co_return;
    }
};

}  // namespace pelmora::test
