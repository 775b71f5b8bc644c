#include "host/register_generated_plugins.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/linux/gtk_file_dialog.h"
#include "platform/linux/libsecret_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/subprocess_runner.h"
#include "platform/linux/webkit_web_view.h"
#include "platform/plugin_registration.h"

namespace pelmora {

void RegisterGeneratedPlugins(PlatformServices& services, std::function<GtkWindow*()> dialogParent) {
    // PELMORA_FAIL_PLUGIN names a plug-in whose registration is made to fail (start-up tests).
    const char* failing = std::getenv("PELMORA_FAIL_PLUGIN");
    auto guard = [failing](const char* name) {
        if (failing && std::string(failing) == name) throw std::runtime_error("registration refused");
    };
    registerPlugins(
        services,
        {
            {"file_selector", [&](PlatformServices& s) {
                 guard("file_selector");
                 s.fileDialog = std::make_shared<GtkFileDialog>(dialogParent);
             }},
            {"webview", [&](PlatformServices& s) {
                 guard("webview");
                 s.webViews = std::make_shared<WebKitWebViewFactory>();
             }},
            {"key_value_store", [&](PlatformServices& s) {
                 guard("key_value_store");
                 s.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>();
             }},
        },
        std::cerr);
    services.secrets = std::make_shared<LibsecretStore>();
    services.processes = std::make_shared<SubprocessRunner>();
}

}  // namespace pelmora
