#pragma once
#include <optional>
#include <string>

namespace pelmora {

// The installed layout is found from the running program's own path rather than a prefix
// compiled in, so an unpacked or moved tree (a .deb extracted for a test, /opt) works as /usr does.

// The prefix when the program at `programDir` runs from an installed tree: "/usr" for
// "/usr/bin" or "/usr/libexec/pelmora"; none for a build tree.
std::optional<std::string> installPrefixOf(const std::string& programDir);

// Folder of the running program (/proc/self/exe), symlinks resolved.
std::string runningProgramDir();

// The translations: PREFIX/share/locale when installed; a build tree keeps them in "locale"
// next to the program.
std::string localeDirFor(const std::string& programDir);

// A helper program: next to the running program (a build tree), in the installed helper
// folder (PREFIX/libexec/pelmora), else on PATH. None when it is nowhere.
std::optional<std::string> findHelperProgram(const std::string& name);

}  // namespace pelmora
