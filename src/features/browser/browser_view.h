#pragma once
#include <optional>
#include <string>

#include "core/task.h"
#include "features/profiles/profile_editor_model.h"

namespace pelmora {

struct DialogSpec {
    std::string title;
    std::string message;
    std::string cancelLabel;
    std::string acceptLabel;
};

// What the screen's logic needs from the widget that draws it.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    // The state changed: draw it again.
    virtual void redraw() = 0;
    // A transient message at the bottom of the window.
    virtual void showToast(const std::string& text) = 0;
    // The same with an "Open" button that opens the file at `path` in the desktop's application.
    virtual void showSavedFileToast(const std::string& text, const std::string& path) = 0;
    // A modal dialog: true for accept, false for cancel, nothing when dismissed otherwise.
    virtual Task<std::optional<bool>> showDialog(DialogSpec spec) = 0;
    // A modal panel from the bottom with a title and selectable text; completes when dismissed.
    virtual Task<void> showBottomPanel(std::string title, std::string text) = 0;
    // The profile editor over the screen: the record to store, or nothing when cancelled.
    virtual Task<std::optional<PassportProfile>> editProfile(std::string title, ProfileEditorModel editor) = 0;
};

}  // namespace pelmora
