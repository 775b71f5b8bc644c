#pragma once
#include <string>

namespace pelmora::test {

// Points PELMORA_DATA_DIR at a new temporary folder and returns it.
std::string useFreshDataDir();
// Web tests start GTK here; unit tests don't (the hook is weak).
void initDisplayIfAsked(int argc, char** argv);
// Bytes of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
// Text of a file under tests/fixtures.
std::string readFixture(const std::string& relative);

}  // namespace pelmora::test
