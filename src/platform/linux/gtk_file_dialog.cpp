#include "platform/linux/gtk_file_dialog.h"

#include <gtk/gtk.h>

#include "core/completion.h"
#include "core/gobject_ptr.h"

namespace pelmora {

namespace {

// Shows the dialog and gives the chosen file's path, or nothing.
Task<std::optional<std::string>> run(GObjectPtr<GtkFileChooserNative> native) {
    using Chosen = Completion<std::optional<std::string>>;
    Chosen done;
    g_signal_connect_data(
        native.get(), "response", G_CALLBACK(+[](GtkNativeDialog* d, int response, gpointer data) {
            std::optional<std::string> path;
            if (response == GTK_RESPONSE_ACCEPT) {
                GObjectPtr<GFile> file(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d)));
                if (file) {
                    if (GCharPtr p{g_file_get_path(file.get())}) path = p.get();
                }
            }
            // The resumed flow drops its reference: keep the dialog until its signal has returned.
            auto keep = GObjectPtr<GtkNativeDialog>::ref(d);
            static_cast<Chosen*>(data)->resolve(std::move(path));
        }),
        new Chosen(done), [](gpointer data, GClosure*) { delete static_cast<Chosen*>(data); }, GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native.get()));
    co_return co_await done;
}

// GTK does not keep a native dialog alive: the flow that shows it holds it until the answer.
GObjectPtr<GtkFileChooserNative> modalChooser(GtkWindow* parent, GtkFileChooserAction action) {
    GObjectPtr<GtkFileChooserNative> native(gtk_file_chooser_native_new(nullptr, parent, action, nullptr, nullptr));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native.get()), TRUE);
    return native;
}

}  // namespace

Task<std::optional<std::string>> GtkFileDialog::openFile(std::vector<FileTypeGroup> groups) {
    auto native = modalChooser(parent_ ? parent_() : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN);
    for (const auto& g : groups) {
        GObjectPtr<GtkFileFilter> f(gtk_file_filter_new());
        gtk_file_filter_set_name(f.get(), g.label.c_str());
        for (const auto& ext : g.extensions) {
            gtk_file_filter_add_suffix(f.get(), ext.c_str());
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(native.get()), f.get());
    }
    co_return co_await run(std::move(native));
}

Task<std::optional<std::string>> GtkFileDialog::saveFile(std::string name, std::string folder) {
    auto native = modalChooser(parent_ ? parent_() : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE);
    GObjectPtr<GFile> start(g_file_new_for_path(folder.c_str()));
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(native.get()), start.get(), nullptr);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(native.get()), name.c_str());
    co_return co_await run(std::move(native));
}

}  // namespace pelmora
