#include "core/paths.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <stdexcept>

#include "core/gobject_ptr.h"

namespace pelmora {

namespace {

std::string appDir(const char* override, const char* base) {
    if (const char* o = std::getenv(override); o && *o) return o;
    return GCharPtr(g_build_filename(base, "pelmora", nullptr)).get();
}

}  // namespace

std::string privateDir(const std::string& dir) {
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) throw std::runtime_error("cannot create folder " + dir);
    // A folder made earlier by someone else may be open to others.
    if (g_chmod(dir.c_str(), 0700) != 0) throw std::runtime_error("cannot make folder " + dir + " private");
    return dir;
}

std::string dataDir() {
    std::string dir = appDir("PELMORA_DATA_DIR", g_get_user_data_dir());
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create data folder " + dir);
    return dir;
}

std::string cacheDir() { return privateDir(appDir("PELMORA_CACHE_DIR", g_get_user_cache_dir())); }

}  // namespace pelmora
