#include "register_generated_plugins.h"

#include <iostream>

#include "platform/linux/gtk_file_dialog.h"
#include "platform/linux/libsecret_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/subprocess_runner.h"
#include "platform/linux/webkit_web_view.h"
#include "platform/plugin_registration.h"

namespace pelmora {

void RegisterGeneratedPlugins(PlatformServices& services, std::function<GtkWindow*()> dialogParent) {
    registerPlugins(
        services,
        {
            {"file_selector", [&](PlatformServices& s) {
                 s.fileDialog = std::make_shared<GtkFileDialog>(dialogParent);
             }},
            {"webview", [&](PlatformServices& s) {
                 s.webViews = std::make_shared<WebKitWebViewFactory>();
             }},
            {"key_value_store", [&](PlatformServices& s) {
                 s.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>();
             }},
        },
        std::cerr);
    services.secrets = std::make_shared<LibsecretStore>();
    services.processes = std::make_shared<SubprocessRunner>();
}

}  // namespace pelmora
