#pragma once
#include <string>
#include <vector>

namespace pelmora {

// `pelmora passport [--text] [--from-text] IMAGE...`: reads each image into a profile and prints one JSON
// object per line: "image" and the profile's fields, or "image" and "error". No window.
// With --from-text each argument is a file holding a recogniser's output instead of an image.
// Exit 0 when every image was read, 1 when one failed, 2 for a usage error.
int runPassportCommand(const std::vector<std::string>& args);

}  // namespace pelmora
