#pragma once
// The interface in another language for one test: a UTF-8 locale (glibc ignores LANGUAGE
// under "C") with LANGUAGE naming the language, our catalogues from the build tree; the
// previous locale and LANGUAGE come back at the end.
#include <glib.h>

#include <clocale>
#include <optional>
#include <string>

#include "core/i18n.h"

// glibc's counter of catalogue changes: gettext keeps what it looked up until it moves, and a
// change of LANGUAGE alone does not move it.
extern "C" int _nl_msg_cat_cntr;

namespace pelmora::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* language) {
        if (const char* l = g_getenv("LANGUAGE")) language_ = l;
        if (const char* l = setlocale(LC_ALL, nullptr)) locale_ = l;
        g_setenv("LANGUAGE", language, TRUE);
        initTranslations(PELMORA_BINARY_DIR "/locale");
        ++_nl_msg_cat_cntr;
    }
    ~ScopedLanguage() {
        if (language_) g_setenv("LANGUAGE", language_->c_str(), TRUE);
        else g_unsetenv("LANGUAGE");
        setlocale(LC_ALL, locale_.c_str());
        ++_nl_msg_cat_cntr;
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::optional<std::string> language_;
    std::string locale_ = "C";
};

}  // namespace pelmora::test
