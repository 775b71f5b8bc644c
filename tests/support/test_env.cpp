/*
 * Gives tests a private data folder, file reading and a default for the display hook.
 */
#include "support/test_env.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/gobject_ptr.h"

namespace pelmora::test {

std::string useFreshDataDir() {
    GError* err = nullptr;
    GCharPtr dir(g_dir_make_tmp("pelmora-test-XXXXXX", &err));
    if (!dir) throw std::runtime_error(err->message);
    std::string d = dir.get();
    // The final 1 replaces a value inherited from the shell.
    setenv("PELMORA_DATA_DIR", d.c_str(), 1);
    return d;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Unlike readFile, this throws when the file cannot be opened, so a missing fixture is not taken
// for empty text.
std::string readFixture(const std::string& relative) {
    std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relative);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A strong definition linked into the same program takes the place of this one.
__attribute__((weak)) void initDisplayIfAsked(int, char**) {}

}  // namespace pelmora::test
