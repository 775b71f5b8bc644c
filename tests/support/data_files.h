#pragma once
// What a test finds in a data folder: names, and bytes as written.
#include <glib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelmora::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of the files in `dir`, sorted.
inline std::vector<std::string> fileNamesIn(const std::string& dir) {
    std::vector<std::string> names;
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    if (!d) return names;
    while (const char* name = g_dir_read_name(d)) names.push_back(name);
    g_dir_close(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Every byte of every file in `dir`, one file after another.
inline std::string allFilesIn(const std::string& dir) {
    std::string all;
    for (const auto& name : fileNamesIn(dir)) all += readFile(dir + "/" + name);
    return all;
}

}  // namespace pelmora::test
