#pragma once
#include <functional>

#include "platform/file_dialog.h"

typedef struct _GtkWindow GtkWindow;

namespace pelmora {

// GtkFileChooserNative: goes through the desktop portal where there is one.
class GtkFileDialog : public FileDialog {
public:
    explicit GtkFileDialog(std::function<GtkWindow*()> parent = {}) : parent_(std::move(parent)) {}
    Task<std::optional<std::string>> openFile(std::vector<FileTypeGroup> groups) override;
    Task<std::optional<std::string>> saveFile(std::string name, std::string folder) override;

private:
    std::function<GtkWindow*()> parent_;
};

}  // namespace pelmora
