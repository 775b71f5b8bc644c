#pragma once
// A BrowserView that records what the screen asks of it; every dialog gets the same answer.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "features/browser/browser_view.h"

namespace pelmora::test {

class FakeBrowserView : public BrowserView {
public:
    int redraws = 0;
    std::function<void()> onRedraw;  // e.g. to record the status at each redraw
    std::vector<std::string> toasts;
    std::vector<DialogSpec> dialogs;
    std::optional<bool> dialogAnswer;       // what every dialog answers; empty: dismissed
    std::function<void()> whileDialogOpen;  // runs before the dialog answers
    std::vector<std::pair<std::string, std::string>> panels;  // title, text
    struct EditorCall {
        std::string title;
        ProfileEditorModel editor;
    };
    std::vector<EditorCall> editors;
    // What the editor hands back; by default Save with the fields as shown (refused while an
    // error stands, which hands back nothing, as Cancel does).
    std::function<std::optional<PassportProfile>(ProfileEditorModel&)> editorAnswer =
        [](ProfileEditorModel& e) { return e.result(localToday()); };

    void redraw() override {
        ++redraws;
        if (onRedraw) onRedraw();
    }
    void showToast(const std::string& text) override { toasts.push_back(text); }
    std::vector<std::pair<std::string, std::string>> fileToasts;  // text, path
    void showSavedFileToast(const std::string& text, const std::string& path) override {
        fileToasts.emplace_back(text, path);
    }
    Task<std::optional<bool>> showDialog(DialogSpec spec) override {
        dialogs.push_back(std::move(spec));
        if (whileDialogOpen) whileDialogOpen();
        co_return dialogAnswer;
    }
    Task<void> showBottomPanel(std::string title, std::string text) override {
        panels.emplace_back(std::move(title), std::move(text));
        co_return;
    }
    Task<std::optional<PassportProfile>> editProfile(std::string title, ProfileEditorModel editor) override {
        editors.push_back({std::move(title), editor});
        co_return editorAnswer(editor);
    }
};

}  // namespace pelmora::test
