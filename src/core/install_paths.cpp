#include "core/install_paths.h"

#include <glib.h>

#include <filesystem>

#include "core/gobject_ptr.h"
#include "core/install_dirs.h"

namespace fs = std::filesystem;

namespace pelmora {

namespace {

bool endsWithDirs(const fs::path& dir, const fs::path& tail) {
    auto d = dir.end(), t = tail.end();
    while (t != tail.begin()) {
        if (d == dir.begin()) return false;
        if (*--d != *--t) return false;
    }
    return true;
}

fs::path stripDirs(fs::path dir, const fs::path& tail) {
    for (auto it = tail.begin(); it != tail.end(); ++it) dir = dir.parent_path();
    return dir;
}

bool isExecutableFile(const fs::path& p) {
    return g_file_test(p.c_str(), G_FILE_TEST_IS_REGULAR) && g_file_test(p.c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

}  // namespace

std::optional<std::string> installPrefixOf(const std::string& programDir) {
    fs::path dir = fs::path(programDir).lexically_normal();
    if (!dir.empty() && !dir.has_filename()) dir = dir.parent_path();  // "…/bin/" → "…/bin"
    for (const fs::path tail : {fs::path(installdirs::kBin), fs::path(installdirs::kHelpers)}) {
        if (endsWithDirs(dir, tail)) return stripDirs(dir, tail).string();
    }
    return std::nullopt;
}

std::string runningProgramDir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string localeDirFor(const std::string& programDir) {
    if (auto prefix = installPrefixOf(programDir)) return (fs::path(*prefix) / installdirs::kLocale).string();
    return (fs::path(programDir) / "locale").string();
}

std::optional<std::string> findHelperProgram(const std::string& name) {
    const fs::path here = runningProgramDir();
    if (isExecutableFile(here / name)) return (here / name).string();
    if (auto prefix = installPrefixOf(here.string())) {
        auto p = fs::path(*prefix) / installdirs::kHelpers / name;
        if (isExecutableFile(p)) return p.string();
    }
    if (GCharPtr onPath{g_find_program_in_path(name.c_str())}) return std::string(onPath.get());
    return std::nullopt;
}

}  // namespace pelmora
