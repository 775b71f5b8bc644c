#pragma once

namespace pelmora {

inline constexpr const char* kThemeSeed = "#3F51B5";  // Material indigo 500

// Installs the indigo theme (light or dark, as the settings prefer) and our icons on the
// default display.
void applyTheme();

}  // namespace pelmora
