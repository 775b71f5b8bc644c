#pragma once
#include <memory>

#include "platform/file_dialog.h"
#include "platform/key_value_store.h"
#include "platform/process_runner.h"
#include "platform/secret_store.h"
#include "platform/unavailable_services.h"
#include "platform/web_view.h"

namespace pelmora {

// The platform implementations the app runs on, installed at start-up. The file dialog and the
// stores start as stand-ins that throw on every call, so a plug-in that fails to register leaves
// no null for a flow to dereference; without web views the screen shows no page (it checks).
struct PlatformServices {
    std::shared_ptr<FileDialog> fileDialog = unavailableFileDialog();
    std::shared_ptr<WebViewFactory> webViews;
    std::shared_ptr<KeyValueStoreFactory> keyValueStores = unavailableKeyValueStores();
    std::shared_ptr<SecretStore> secrets = unavailableSecretStore();
    std::shared_ptr<ProcessRunner> processes;
};

}  // namespace pelmora
