#pragma once
// The interface's own texts go through gettext: _("…") where a text is shown, N_("…") where it
// is only marked (a table of texts translated when shown), ngettext(one, many, n) for a count.
// The domain is the catalogues' name (GETTEXT_PACKAGE in CMakeLists.txt).
#define GETTEXT_PACKAGE "pelmora"
#include <glib/gi18n-lib.h>

// Plurals in our own domain as _() is, not in whichever domain the process made its default.
#undef ngettext
#define ngettext(one, many, n) g_dngettext(GETTEXT_PACKAGE, one, many, n)

#include <string>

namespace pelmora {

// A translated text with its values put in: printf's conversions, which msgfmt --check holds
// each translation to (a translation may reorder them as %2$s).
std::string formatText(const char* format, ...) G_GNUC_PRINTF(1, 2);

// Takes the locale from the environment and binds the catalogues of `localeDir`; the program
// calls it once before any text is shown.
void initTranslations(const std::string& localeDir);

}  // namespace pelmora
