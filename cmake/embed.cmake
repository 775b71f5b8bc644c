# Writes OUT: a C++ file that maps each input file's path (relative to ROOT) to its bytes.
# Run as: cmake -DROOT=... -DOUT=... -DFILES="a|b" [-DPREFIX=p -DPREFIXED="a"] -P embed.cmake
# Each file named in PREFIXED is embedded with the bytes of PREFIX in front of it.
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" PREFIXED "${PREFIXED}")
set(body "")
set(table "")
set(i 0)
foreach(f IN LISTS FILES)
  file(READ "${ROOT}/${f}" hex HEX)
  if(f IN_LIST PREFIXED)
    file(READ "${ROOT}/${PREFIX}" prefix HEX)
    set(hex "${prefix}${hex}")
  endif()
  string(LENGTH "${hex}" n)
  math(EXPR size "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char f${i}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${f}\", std::string_view(reinterpret_cast<const char*>(f${i}), ${size})},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from the files it names; do not edit.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
namespace {
${body}}
namespace pelmora {
std::string_view embeddedFile(std::string_view path) {
  static const std::map<std::string_view, std::string_view> files = {
${table}  };
  auto it = files.find(path);
  if (it == files.end()) throw std::out_of_range(\"no embedded file \" + std::string(path));
  return it->second;
}
}  // namespace pelmora
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
file(REMOVE "${OUT}.tmp")
