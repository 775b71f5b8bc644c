// Each test process gets its own data folder and a fixed zone and locale.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    pelmora::test::useFreshDataDir();
    testing::InitGoogleTest(&argc, argv);
    pelmora::test::initDisplayIfAsked(argc, argv);
    return RUN_ALL_TESTS();
}
