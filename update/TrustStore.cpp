#include "update/TrustStore.h"

#include "platform/TrustStore.h"

#include <openssl/err.h>
#include <openssl/x509.h>

bool LoadSystemTrustStore(SSL_CTX* context) {
    auto system = platform::ReadSystemTrustStore();
    if (!system)
        return false;
    if (system->libraryDefaults)
        return SSL_CTX_set_default_verify_paths(context) == 1;
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    if (!store)
        return false;
    for (const auto& der : system->certificates) {
        const unsigned char* p = der.data();
        X509* certificate = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
        // One OpenSSL cannot parse, or one already in the store, is skipped.
        if (certificate)
            X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
    }
    ERR_clear_error();
    // An empty store is no error here: the handshake then fails verification, and says so.
    return true;
}
