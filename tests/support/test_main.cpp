// Each test process gets its own data folder, a fixed zone, locale and language, and a renderer that
// works under Xvfb. Set here, not as ctest properties: test discovery splits a list-valued
// property and the labels after it are lost.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");  // English texts, whatever the developer's desktop speaks
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    setenv("GSK_RENDERER", "cairo", 1);
    // GTK's test accessibility backend: no AT-SPI bus, and the controls' accessible names are kept
    // for the tests that check them ("none" drops them).
    setenv("GTK_A11Y", "test", 1);
    pelmora::test::useFreshDataDir();
    testing::InitGoogleTest(&argc, argv);
    pelmora::test::initDisplayIfAsked(argc, argv);
    return RUN_ALL_TESTS();
}
