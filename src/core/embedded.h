#pragma once
#include <string_view>

namespace pelmora {

// Files compiled into the program (page scripts, style sheets, the logo), by their
// path in the repository: "src/features/browser/x.js", "assets/logo.png".
// Throws std::out_of_range for a path that was not embedded.
std::string_view embeddedFile(std::string_view path);

}  // namespace pelmora
