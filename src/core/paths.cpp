#include "core/paths.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <stdexcept>

#include "core/gobject_ptr.h"

namespace pelmora {

std::string dataDir() {
    std::string dir;
    if (const char* o = std::getenv("PELMORA_DATA_DIR"); o && *o) {
        dir = o;
    } else {
        dir = GCharPtr(g_build_filename(g_get_user_data_dir(), "pelmora", nullptr)).get();
    }
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create data folder " + dir);
    return dir;
}

}  // namespace pelmora
