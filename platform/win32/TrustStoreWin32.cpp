/*
 * Copies each certificate of the system ROOT store, as DER bytes, into a SystemTrustStore. Returns
 * nullopt only when the store cannot be opened, and an empty list when the store holds none.
 */
#include "platform/TrustStore.h"

#include <windows.h>

#include <wincrypt.h>

namespace platform {

std::optional<SystemTrustStore> ReadSystemTrustStore() {
    HCERTSTORE root = CertOpenSystemStoreW(0, L"ROOT");
    if (!root)
        return std::nullopt;
    SystemTrustStore store;
    const CERT_CONTEXT* certificate = nullptr;
    while ((certificate = CertEnumCertificatesInStore(root, certificate)) != nullptr) {
        const unsigned char* der = certificate->pbCertEncoded;
        store.certificates.emplace_back(der, der + certificate->cbCertEncoded);
    }
    CertCloseStore(root, 0);
    return store;
}

} // namespace platform
