#pragma once
#include <string>

#include "features/browser/credential_store.h"

namespace pelmora {

// The login fill script for one saved login: user name, password and origin are written into it
// as JSON string literals. Its completion value is true when it filled the form.
std::string loginFillScript(const SavedCredential& login);

}  // namespace pelmora
