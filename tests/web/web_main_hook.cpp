#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <cstring>

#include "support/test_env.h"

namespace pelmora::test {

// Listing tests needs no display; running them starts GTK.
void initDisplayIfAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return;
    gtk_init();
    Gtk::init_gtkmm_internals();  // gtkmm widgets in the tests need their wrappers
}

}  // namespace pelmora::test
