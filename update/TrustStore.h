#pragma once
// The system's certificate authorities for the client's TLS context: OpenSSL's default paths on
// POSIX systems, the certificates of the Windows "ROOT" store on Windows (platform/TrustStore.h).
#include <openssl/ssl.h>

// Adds the system's trusted authorities to `context`'s verification store; false when the
// system's store cannot be read.
bool LoadSystemTrustStore(SSL_CTX* context);
