#include "core/i18n.h"

#include <clocale>

#include "core/gobject_ptr.h"

namespace pelmora {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    GCharPtr text{g_strdup_vprintf(format, args)};
    va_end(args);
    return text ? std::string(text.get()) : std::string();
}

void initTranslations(const std::string& localeDir) {
    setlocale(LC_ALL, "");
    bindtextdomain(GETTEXT_PACKAGE, localeDir.c_str());
    // GTK shows UTF-8 whatever the locale's own character set.
    bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8");
    textdomain(GETTEXT_PACKAGE);
}

}  // namespace pelmora
