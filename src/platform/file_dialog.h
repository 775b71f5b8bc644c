#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/task.h"

namespace pelmora {

struct FileTypeGroup {
    std::string label;
    std::vector<std::string> extensions;  // without the dot
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen file's path, or nothing when the user cancels.
    virtual Task<std::optional<std::string>> openFile(std::vector<FileTypeGroup> groups) = 0;
    // Where to save a file: starts in `folder` with `name` filled in; the chosen path, or
    // nothing when the user cancels.
    virtual Task<std::optional<std::string>> saveFile(std::string name, std::string folder) = 0;
};

// There is no dialog to show (its plug-in did not register).
class FileDialogUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelmora
