#include "update/TrustStore.h"

#include <windows.h>

#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/x509.h>

bool LoadSystemTrustStore(SSL_CTX* context) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    HCERTSTORE root = CertOpenSystemStoreW(0, L"ROOT");
    if (!store || !root)
        return false;
    const CERT_CONTEXT* certificate = nullptr;
    while ((certificate = CertEnumCertificatesInStore(root, certificate)) != nullptr) {
        const unsigned char* der = certificate->pbCertEncoded;
        X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded));
        // A certificate OpenSSL cannot parse, or one already in the store, is skipped.
        if (x509)
            X509_STORE_add_cert(store, x509);
        X509_free(x509);
    }
    CertCloseStore(root, 0);
    ERR_clear_error();
    // An empty store is no error here: the handshake then fails verification, and says so.
    return true;
}
