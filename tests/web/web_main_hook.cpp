#include <gtk/gtk.h>

#include <cstring>

#include "support/test_env.h"

namespace pelmora::test {

// Listing tests needs no display; running them starts GTK.
void initDisplayIfAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return;
    gtk_init();
}

}  // namespace pelmora::test
