#include "features/browser/login_fill_script.h"

#include "core/embedded.h"

namespace pelmora {
namespace {

// ASCII-only literal: quotes, backslashes, line breaks and U+2028 all arrive escaped.
std::string literal(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', true); }

}  // namespace

std::string loginFillScript(const SavedCredential& login) {
    std::string fn(embeddedFile("src/features/browser/hooks/login_fill.js"));
    while (!fn.empty() && (fn.back() == '\n' || fn.back() == ' ' || fn.back() == ';')) fn.pop_back();
    return fn + "(" + literal(login.username) + ", " + literal(login.password) + ", " + literal(login.origin) + ");";
}

}  // namespace pelmora
