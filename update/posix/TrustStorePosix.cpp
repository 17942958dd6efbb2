/*
 * Hands verification to OpenSSL's default certificate locations on POSIX systems.
 */
#include "update/TrustStore.h"

bool LoadSystemTrustStore(SSL_CTX* context) {
    return SSL_CTX_set_default_verify_paths(context) == 1;
}
