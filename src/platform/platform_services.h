#pragma once
#include <memory>

#include "platform/file_dialog.h"
#include "platform/key_value_store.h"
#include "platform/process_runner.h"
#include "platform/secret_store.h"
#include "platform/web_view.h"

namespace pelmora {

// The platform implementations the app runs on, installed at start-up.
struct PlatformServices {
    std::shared_ptr<FileDialog> fileDialog;
    std::shared_ptr<WebViewFactory> webViews;
    std::shared_ptr<KeyValueStoreFactory> keyValueStores;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<ProcessRunner> processes;
};

}  // namespace pelmora
