#include "platform/linux/gtk_file_dialog.h"

#include <gtk/gtk.h>

#include "core/completion.h"

namespace pelmora {

Task<std::optional<std::string>> GtkFileDialog::openFile(std::vector<FileTypeGroup> groups) {
    GtkWindow* parent = parent_ ? parent_() : nullptr;
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        nullptr, parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    for (const auto& g : groups) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, g.label.c_str());
        for (const auto& ext : g.extensions) {
            gtk_file_filter_add_suffix(f, ext.c_str());
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(native), f);
        g_object_unref(f);
    }
    Completion<std::optional<std::string>> done;
    auto* slot = new Completion<std::optional<std::string>>(done);
    g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, int response, gpointer data) {
                         auto* c = static_cast<Completion<std::optional<std::string>>*>(data);
                         std::optional<std::string> path;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d));
                             if (file) {
                                 if (char* p = g_file_get_path(file)) {
                                     path = p;
                                     g_free(p);
                                 }
                                 g_object_unref(file);
                             }
                         }
                         c->resolve(std::move(path));
                         delete c;
                         g_object_unref(d);
                     }),
                     slot);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    co_return co_await done;
}

}  // namespace pelmora
