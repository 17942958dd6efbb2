#pragma once
// The certificate authorities the system trusts, for a TLS client that does not read the
// system's store by itself (OpenSSL reads no Windows certificate store).
#include <optional>
#include <vector>

namespace platform {

struct SystemTrustStore {
    // POSIX systems: the TLS library's own default paths are the system's store; nothing is
    // listed here.
    bool libraryDefaults = false;
    // Windows: the DER encoding of each certificate of the "ROOT" store.
    std::vector<std::vector<unsigned char>> certificates;
};

// The system's trusted authorities; std::nullopt when the system's store cannot be opened.
std::optional<SystemTrustStore> ReadSystemTrustStore();

} // namespace platform
