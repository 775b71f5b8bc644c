#pragma once
// A BrowserView that records what the screen asks of it and answers dialogs with a set answer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/browser/browser_view.h"

namespace pelmora::test {

class RecordingBrowserView : public BrowserView {
public:
    int redraws = 0;
    std::vector<std::string> toasts;
    std::vector<DialogSpec> dialogs;
    std::optional<bool> dialogAnswer;      // what every dialog answers
    std::function<void()> whileDialogOpen;  // runs before the dialog answers

    void redraw() override { ++redraws; }
    void showToast(const std::string& text) override { toasts.push_back(text); }
    Task<std::optional<bool>> showDialog(DialogSpec spec) override {
        dialogs.push_back(std::move(spec));
        if (whileDialogOpen) whileDialogOpen();
        co_return dialogAnswer;
    }
    Task<void> showBottomPanel(std::string, std::string) override { co_return; }
};

}  // namespace pelmora::test
