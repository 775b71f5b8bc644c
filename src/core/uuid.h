#pragma once
#include <string>

namespace pelmora {

// Random version-4 UUID (RFC 4122) in canonical lower-case form, from getrandom(2).
std::string makeUuidV4();

}  // namespace pelmora
