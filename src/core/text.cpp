#include "core/text.h"

#include <glib.h>

#include "core/gobject_ptr.h"

namespace pelmora {

std::string upperUtf8(std::string_view s) {
    GCharPtr up(g_utf8_strup(s.data(), static_cast<gssize>(s.size())));
    return up ? std::string(up.get()) : std::string(s);
}

}  // namespace pelmora
