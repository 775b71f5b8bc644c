#pragma once
// Stand-ins for platform services whose plug-in did not register, installed instead of none:
// every call throws the service's own "unavailable" error, so a flow that needs one fails the
// way it fails on a broken service (its own guard, or its one log line), never on a null pointer.
#include <memory>

#include "platform/file_dialog.h"
#include "platform/key_value_store.h"
#include "platform/secret_store.h"

namespace pelmora {

std::shared_ptr<FileDialog> unavailableFileDialog();
std::shared_ptr<KeyValueStoreFactory> unavailableKeyValueStores();
std::shared_ptr<SecretStore> unavailableSecretStore();

}  // namespace pelmora
