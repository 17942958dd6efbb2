// Addresses: the URL parser of the HTTPS client and the encoder of the download address. The
// input is the address. Properties: a parsed address is exactly "https://", its host, its port
// when one was written, and its path, with no character in it that could end the request line;
// an encoded address decodes to its source, stays below 255 characters and never reaches past
// the buffer it is given, whatever that buffer's size.
#include "FuzzInput.h"
#include "update/HttpsClient.h"
#include "update/PackageDownload.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Parse(const std::string& url) {
    char* host = nullptr;
    char* path = nullptr;
    int port = 0;
    const int res = https_parser_url(url.c_str(), &host, &port, &path);
    if (res != 0) {
        FUZZ_CHECK(res == -1 && host == nullptr && path == nullptr);
        return;
    }
    const std::string h = host, p = path;
    std::free(host);
    std::free(path);
    const std::string text = url.c_str(); // the parser sees the text up to its first zero byte
    FUZZ_CHECK(text.compare(0, 8, "https://") == 0);
    FUZZ_CHECK(!h.empty() && h.find_first_of(":/") == std::string::npos);
    FUZZ_CHECK(!p.empty() && p[0] == '/');
    FUZZ_CHECK(port >= 1 && port <= 65535);
    FUZZ_CHECK(text.compare(8, h.size(), h) == 0);
    FUZZ_CHECK(text.size() >= 8 + h.size() + p.size());
    FUZZ_CHECK(text.compare(text.size() - p.size(), p.size(), p) == 0);
    const std::string between = text.substr(8 + h.size(), text.size() - 8 - h.size() - p.size());
    if (between.empty()) {
        FUZZ_CHECK(port == 443);
    } else {
        FUZZ_CHECK(between[0] == ':' && between.size() > 1);
        FUZZ_CHECK(std::stoi(between.substr(1)) == port);
        FUZZ_CHECK(between.find_first_not_of("0123456789", 1) == std::string::npos);
    }
    // The path goes into the request line as it is.
    for (char c : p)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1; // escapes are written in lowercase
}

void Encode(std::string_view source, size_t size) {
    auto destination = std::make_unique<char[]>(size ? size : 1);
    std::memset(destination.get(), 0x5A, size);
    const int res = EncodeUrl(source.data(), source.size(), destination.get(), size);
    if (size == 0) {
        FUZZ_CHECK(res == -1);
        return;
    }
    if (res < 0) {
        FUZZ_CHECK(res == -1 && destination[0] == '\0');
        return;
    }
    const std::string encoded(destination.get(), strnlen(destination.get(), size));
    FUZZ_CHECK(encoded.size() < size && size_t(res) == encoded.size() && encoded.size() < 255);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '%') {
            FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::strchr("&-./:=?_", c) != nullptr);
            decoded += c;
            continue;
        }
        FUZZ_CHECK(i + 2 < encoded.size() && Hex(encoded[i + 1]) >= 0 && Hex(encoded[i + 2]) >= 0);
        decoded += char(Hex(encoded[i + 1]) * 16 + Hex(encoded[i + 2]));
        i += 2;
    }
    FUZZ_CHECK(decoded == source);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    Parse(address);
    // The program's buffer, and one of a size the input chooses.
    Encode(address, kEncodedUrlSize);
    Encode(address, size ? data[0] : 0);
    return 0;
}
