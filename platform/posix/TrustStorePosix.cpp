/*
 * Leaves the certificate list empty and marks the TLS library's defaults as the store.
 */
#include "platform/TrustStore.h"

namespace platform {

std::optional<SystemTrustStore> ReadSystemTrustStore() {
    SystemTrustStore store;
    store.libraryDefaults = true;
    return store;
}

} // namespace platform
