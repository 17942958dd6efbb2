#include "update/HttpsClient.h"

#include "platform/Clock.h"
#include "platform/Socket.h"
#include "update/TrustStore.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The body is appended after formatting (the final %s is given ""). HTTP/1.0 makes the server
// close the connection after the answer, and https_read_content relies on that close to find the
// end of the body.
const char* const kPostTemplate =
    "POST %s HTTP/1.0\r\nHost: %s:%d\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.01; Windows NT "
    "5.0)\r\nCache-Control: no-cache\r\nAccept: */*\r\nContent-type: "
    "application/json\r\nContent-Length: %d\r\n\r\n%s";
// A GET with no body, so its Content-Length is 0.
const char* const kGetTemplate =
    "GET %s HTTP/1.0\r\nHost: %s:%d\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.01; Windows NT "
    "5.0)\r\nCache-Control: no-cache\r\nAccept: */*\r\nContent-type: "
    "application/json\r\nContent-Length: 0\r\n\r\n";

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    // Flushing after each line keeps the log in order with other output on stdout, even if the
    // process ends abruptly.
    std::fflush(stdout);
}

// The whole formatted text, however long, so that the length can be checked before sending.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass with a null buffer only measures: needed is the length without the
    // terminator. The copy is needed because a va_list cannot be used twice.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A failed format (negative needed) or an empty one gives an empty string.
    if (needed > 0) {
        text.resize(static_cast<size_t>(needed) + 1);
        // One extra byte is made room for the terminator that vsnprintf writes, and the resize
        // below drops it again.
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return text;
}

// Returns a malloc'd, NUL-terminated copy of [begin, end), or null when the allocation fails.
// https_uninit releases it with free.
char* CopyRange(const char* begin, const char* end) {
    size_t size = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (copy) {
        std::memcpy(copy, begin, size);
        copy[size] = '\0';
    }
    return copy;
}

// > 0: bytes read; 0: the server closed the connection; -1: an error or a read time-out.
int TlsRead(SSL* ssl, void* buffer, int size) {
    int n = SSL_read(ssl, buffer, size);
    if (n > 0)
        return n;
    int error = SSL_get_error(ssl, n);
    // The error queue is cleared so that a stale entry does not affect the next SSL call on this
    // thread. Any error other than a clean close, including a socket time-out, is reported as -1.
    ERR_clear_error();
    return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

HttpsReader TlsReader(SSL* ssl) {
    // Wraps one SSL connection as an HttpsReader, so the reader-based functions below can read
    // from TLS.
    return {[ssl](void* buffer, int size) { return TlsRead(ssl, buffer, size); }};
}

bool TlsWrite(https_context_t* context, const std::string& text) {
    if (!context || !context->ssl) {
        Log("[https_demo] write https_context_t or ssl is null.\n");
        return false;
    }
    // A short or failed write counts as failure; no partial write is retried.
    if (SSL_write(context->ssl, text.data(), static_cast<int>(text.size())) !=
        static_cast<int>(text.size())) {
        ERR_clear_error();
        Log("[https_demo] write fail.\n");
        return false;
    }
    return true;
}

// Reads the header one byte at a time (the body must stay unread) into `buffer`, which holds
// kResponseHeaderLimit + 1 bytes. Stops after CR LF CR LF, at the limit, or when the server
// closes; -1 when a read fails or times out.
int ReadHeaderBytes(const HttpsReader& reader, char* buffer, bool closeIsError) {
    int state = 0;
    size_t used = 0;
    while (used < kResponseHeaderLimit) {
        char c;
        int n = reader.read(&c, 1);
        if (n == 0 && !closeIsError)
            break;
        if (n <= 0) {
            Log("[https_demo] read header fail.\n");
            return -1;
        }
        // Callers pass a zeroed buffer of kResponseHeaderLimit + 1 bytes. used never exceeds the
        // limit, so the last byte stays NUL and strstr and sscanf on the header stop inside it.
        buffer[used++] = c;
        // `state` counts the bytes of CR LF CR LF seen in a row. A CR that does not continue the
        // sequence starts it anew: "\r\r\n\r\n" ends the header too, else the body would be
        // read as header.
        if (c == '\r')
            state = (state == 0 || state == 2) ? state + 1 : 1;
        else if (c == '\n' && (state == 1 || state == 3))
            ++state;
        else
            state = 0;
        // Four in a row means the blank line: the header is complete and the next byte read would
        // be the body's first.
        if (state == 4)
            break;
    }
    return static_cast<int>(used);
}

int StatusOf(const char* header) {
    // The status is the number after the first "HTTP/…" word, for example 200 from "HTTP/1.0 200
    // OK". With no "HTTP/" or no number it is -1.
    const char* http = std::strstr(header, "HTTP/");
    int status = -1;
    if (http && std::sscanf(http, "%*s %d", &status) != 1)
        status = -1;
    return status;
}

bool IsIpAddress(const char* host) {
    // Parses the text as an IPv4 or IPv6 literal; a host name does not parse.
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host);
    if (!ip)
        return false;
    ASN1_OCTET_STRING_free(ip);
    return true;
}

} // namespace

int https_parser_url(const char* url, char** host, int* port, char** path) {
    if (!url || std::strlen(url) < 9 || !host || !port || !path) {
        Log("[https_demo] url or host or path is null.\n");
        return -1;
    }
    // A CR or LF would end the request line early and let the rest pose as header fields; the
    // address is not echoed, so that it cannot write its control characters to the log either.
    for (const char* p = url; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) {
            Log("[https_demo] control character in url.\n");
            return -1;
        }
    }
    if (std::strncmp(url, "https://", 8) != 0) {
        Log("[https_demo] illegal url = %s.\n", url);
        return -1;
    }
    const char* start = url + 8;
    const char* slash = std::strchr(start, '/');
    const char* hostEnd = start + std::strcspn(start, ":/");
    if (!slash || hostEnd == start) {
        Log("[https_demo] illegal url = %s.\n", url);
        return -1;
    }
    int parsedPort = 443;
    if (*hostEnd == ':') {
        // The port must be a plain number: anything else would connect somewhere unintended.
        const char* digits = hostEnd + 1;
        const char* digitsEnd = std::min(slash, digits + std::strcspn(digits, "/"));
        parsedPort = 0;
        // One to five digits are allowed, then the value is range-checked. "h:/x" has no digits
        // and "h:123456/x" has six, so both are refused, as is ":0".
        bool valid = digits < digitsEnd && digitsEnd - digits <= 5;
        for (const char* p = digits; valid && p < digitsEnd; ++p) {
            valid = *p >= '0' && *p <= '9';
            parsedPort = parsedPort * 10 + (*p - '0');
        }
        if (!valid || parsedPort < 1 || parsedPort > 65535) {
            Log("[https_demo] illegal url = %s.\n", url);
            return -1;
        }
    }
    char* hostCopy = CopyRange(start, hostEnd);
    if (!hostCopy) {
        Log("[https_demo] malloc host fail.\n");
        return -1;
    }
    // The path keeps its leading '/', so it can go straight into the request line.
    char* pathCopy = CopyRange(slash, slash + std::strlen(slash));
    if (!pathCopy) {
        Log("[https_demo] malloc path fail.\n");
        std::free(hostCopy);
        return -1;
    }
    *host = hostCopy;
    *path = pathCopy;
    *port = parsedPort;
    // On success host and path belong to the caller, who frees them, usually through https_uninit.
    // On any failure the outputs are left untouched.
    return 0;
}

int create_request_socket(const char* host, int port) {
    return create_request_socket(host, port, CurrentUpdateConfig().https);
}

int create_request_socket(const char* host, int port, const HttpsOptions& options) {
    if (!host || port < 1 || port > 65535) {
        Log("[http_demo] create_request_socket connect fail.\n");
        return -1;
    }
    platform::ConnectError error = platform::ConnectError::None;
    // ConnectTcp is bounded by the connect time-out, and error tells why it failed.
    platform::SocketHandle socket =
        platform::ConnectTcp(host, static_cast<uint16_t>(port), options.connectTimeoutMs, &error);
    if (socket == platform::kNoSocket) {
        switch (error) {
        case platform::ConnectError::Create:
            Log("[http_demo] create_request_socket create socket fail.\n");
            break;
        case platform::ConnectError::Resolve:
            Log("[http_demo] create_request_socket gethostbyname fail.\n");
            break;
        case platform::ConnectError::TimedOut:
            Log("[http_demo] create_request_socket connect timeout.\n");
            // A time-out logs its own line and then the general failure line too.
            [[fallthrough]];
        default:
            Log("[http_demo] create_request_socket connect fail.\n");
            break;
        }
        return -1;
    }
    // The read time-out also bounds writes: a server that stops reading is as stalled as one
    // that stops sending.
    if (!platform::SetSocketTimeouts(socket, options.readTimeoutMs, options.readTimeoutMs)) {
        platform::CloseSocket(socket);
        Log("[http_demo] create_request_socket connect fail.\n");
        return -1;
    }
    // The handle is returned as an int; -1 always means failure.
    return static_cast<int>(socket);
}

int https_init(https_context_t* context, const char* url) {
    return https_init(context, url, CurrentUpdateConfig().https);
}

int https_init(https_context_t* context, const char* url, const HttpsOptions& options) {
    if (!context) {
        Log("[https_demo] init https_context_t is null.\n");
        return -1;
    }
    if (https_parser_url(url, &context->host, &context->port, &context->path) != 0) {
        Log("[https_demo] https_parser_url fail.\n");
        return -1;
    }
    // Every failure after parsing goes through here: it logs, clears the OpenSSL error queue and
    // undoes the partial setup (host, path, socket, contexts) through https_uninit.
    auto fail = [&](const std::string& line) {
        Log("%s", line.c_str());
        ERR_clear_error();
        https_uninit(context);
        return -1;
    };
    context->socket = create_request_socket(context->host, context->port, options);
    if (context->socket < 0)
        return fail("[https_demo] create_request_socket fail.\n");

    context->ssl_ctx = SSL_CTX_new(TLS_client_method());
    if (!context->ssl_ctx)
        return fail("[https_demo] SSL_CTX_new fail.\n");
    // The package and its digest come from this server: an unverified peer could swap both.
    SSL_CTX_set_verify(context->ssl_ctx, SSL_VERIFY_PEER, nullptr);
    // HTTP/1.0 answers end where the connection ends; many servers close without a TLS
    // close_notify. Truncation is caught by Content-Length and the digest.
    SSL_CTX_set_options(context->ssl_ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Records are taken from the socket many at a time instead of a header and a body read
    // each: a download needs a fraction of the receive calls.
    SSL_CTX_set_read_ahead(context->ssl_ctx, 1);
    SSL_CTX_set_default_read_buffer_len(context->ssl_ctx, kTlsReadBufferSize);
    if (options.caBundle.empty()) {
        if (!LoadSystemTrustStore(context->ssl_ctx))
            return fail("[https_demo] load trust store fail.\n");
    } else if (SSL_CTX_load_verify_locations(context->ssl_ctx, options.caBundle.c_str(), nullptr) !=
               1) {
        // Format is used because the bundle path can be any length.
        return fail(Format("[https_demo] load CA bundle %s fail.\n", options.caBundle.c_str()));
    }

    context->ssl = SSL_new(context->ssl_ctx);
    if (!context->ssl)
        return fail("[https_demo] SSL_new fail.\n");
    SSL_set_fd(context->ssl, context->socket);
    // The host name goes into the handshake (SNI) so the server can pick the matching certificate.
    SSL_set_tlsext_host_name(context->ssl, context->host);
    // Certificates name an IP address in a different field from a host name, so the check is set
    // up to match whichever form the host has. Both must succeed before the handshake.
    int named = IsIpAddress(context->host)
                    ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(context->ssl), context->host)
                    : SSL_set1_host(context->ssl, context->host);
    if (named != 1)
        return fail("[https_demo] SSL_new fail.\n");

    if (SSL_connect(context->ssl) != 1) {
        // The handshake fails when verification fails, so the verify result is logged to tell a
        // certificate problem from a network one.
        long verify = SSL_get_verify_result(context->ssl);
        if (verify != X509_V_OK)
            Log("[https_demo] certificate verify fail: %s.\n",
                X509_verify_cert_error_string(verify));
        return fail("[https_demo] SSL_connect fail.\n");
    }
    return 0;
}

int https_get_status(https_context_t* context) {
    if (!context || !context->ssl) {
        Log("[https_demo] get status https_context_t or ssl is null.\n");
        return -1;
    }
    // Reads the header without treating a close as an error, and returns its status or -1. The
    // header bytes are consumed, so the body can be read next.
    return https_get_status(TlsReader(context->ssl));
}

int https_get_status(const HttpsReader& reader) {
    if (!reader.read) {
        Log("[https_demo] get status https_context_t or ssl is null.\n");
        return -1;
    }
    char header[kResponseHeaderLimit + 1] = {};
    // A close before the header is complete is not an error here: whatever arrived is parsed, and
    // StatusOf returns -1 if it holds no status line.
    if (ReadHeaderBytes(reader, header, false) < 0)
        return -1;
    return StatusOf(header);
}

int https_read_content(https_context_t* context, char* buffer, size_t size) {
    if (!context || !context->ssl) {
        Log("[https_demo] read content https_context_t or ssl is null.\n");
        return -1;
    }
    return https_read_content(TlsReader(context->ssl), buffer, size);
}

int https_read_content(const HttpsReader& reader, char* buffer, size_t size) {
    if (!reader.read || !buffer) {
        Log("[https_demo] read content https_context_t or ssl is null.\n");
        return -1;
    }
    size_t total = 0;
    for (;;) {
        if (total == size) {
            // Full: the body fits only if the server closes now.
            char probe;
            int n = reader.read(&probe, 1);
            if (n == 0)
                break;
            Log(n > 0 ? "[https_demo] content larger than buffer.\n"
                      : "[https_demo] read content fail.\n");
            return -1;
        }
        // At most 1 MiB per read, so the count always fits in an int.
        int want = static_cast<int>(std::min<size_t>(size - total, 1 << 20));
        int n = reader.read(buffer + total, want);
        if (n == 0)
            break;
        if (n < 0) {
            Log("[https_demo] read content fail.\n");
            return -1;
        }
        total += static_cast<size_t>(n);
    }
    // Returns the body length. It ends only on the server's close, so a connection that never
    // closes ends in a time-out and -1 instead.
    return static_cast<int>(total);
}

long long https_read_header(https_context_t* context, int* status) {
    if (!context || !context->ssl) {
        Log("[https_demo] get status https_context_t or ssl is null.\n");
        return -1;
    }
    return https_read_header(TlsReader(context->ssl), status);
}

long long https_read_header(const HttpsReader& reader, int* status) {
    if (!reader.read) {
        Log("[https_demo] get status https_context_t or ssl is null.\n");
        return -1;
    }
    char header[kResponseHeaderLimit + 1] = {};
    // Here a close before the blank line is an error, since a download without a complete header
    // has no length to trust.
    if (ReadHeaderBytes(reader, header, true) < 0)
        return -1;
    if (status)
        *status = StatusOf(header);
    const char* field = std::strstr(header, "Content-Length: ");
    if (!field)
        return 0;
    const char* value = field + std::strlen("Content-Length: ");
    const char* cr = std::strchr(value, '\r');
    // At most 18 digits, so the value stays below the range of long long. A missing, empty, longer
    // or non-numeric value returns 0, which Download treats as "no usable length".
    if (!cr || cr == value || cr - value > 18)
        return 0;
    long long length = 0;
    for (const char* p = value; p < cr; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        length = length * 10 + (*p - '0');
    }
    return length;
}

long long https_write_file(https_context_t* context, const char* path, long long length,
                           HttpsProgressCallback callback, void* user) {
    if (!context || !context->ssl) {
        Log("[https_demo] read content https_context_t or ssl is null.\n");
        return -1;
    }
    return https_write_file(TlsReader(context->ssl), path, length, callback, user);
}

long long https_write_file(const HttpsReader& reader, const char* path, long long length,
                           HttpsProgressCallback callback, void* user) {
    if (!reader.read || !path) {
        Log("[https_demo] read content https_context_t or ssl is null.\n");
        return -1;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        Log("[https_demo] create file fail.\n");
        return -1;
    }
    // The chunk goes to the file in one write, past the stream's own buffer: one copy from the
    // TLS layer into the chunk, one from the chunk to the system.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The chunk is allocated without throwing. On failure the file is already created and empty,
    // and 0 is returned.
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kDownloadChunkSize]);
    if (!chunk) {
        std::fclose(file);
        Log("[https_demo] write file fail.\n");
        return 0;
    }
    const uint64_t startSecond = platform::NowMs() / 1000;
    long long received = 0;
    int reported = -1;
    bool ended = false;
    // Stops at the announced length even if the server sends more, or at the first read that ends
    // or fails.
    while (received < length && !ended) {
        // Fill the chunk from as many reads as it takes; what arrived before an early end is
        // still saved.
        const size_t want =
            static_cast<size_t>(std::min<long long>(length - received, kDownloadChunkSize));
        size_t filled = 0;
        while (filled < want) {
            int n = reader.read(chunk.get() + filled,
                                static_cast<int>(std::min<size_t>(want - filled, 1 << 20)));
            if (n <= 0) {
                ended = true;
                break;
            }
            filled += static_cast<size_t>(n);
        }
        // Nothing arrived in this round: there is nothing to write and the connection has ended.
        if (filled == 0)
            break;
        if (std::fwrite(chunk.get(), 1, filled, file) != filled) {
            Log("[https_demo] write file fail.\n");
            break;
        }
        received += static_cast<long long>(filled);
        // received * 100 / length instead of received / (length / 100): no division by zero
        // below 100 bytes, and never above 100. Only a new percentage is reported: each report
        // is a round trip to the window's thread.
        int percent = static_cast<int>(received * 100 / length);
        if (callback && percent != reported && platform::NowMs() / 1000 > startSecond) {
            callback(0, percent, user);
            reported = percent;
        }
    }
    if (std::fclose(file) != 0) {
        Log("[https_demo] write file fail.\n");
        return 0;
    }
    // Returns the bytes written, which may be fewer than length. -1 means the file could not be
    // opened, and 0 means the chunk allocation or the final close failed.
    return received;
}

int https_uninit(https_context_t* context) {
    if (!context) {
        Log("[https_demo] uninit https_context_t is null.\n");
        return -1;
    }
    std::free(context->host);
    context->host = nullptr;
    std::free(context->path);
    context->path = nullptr;
    // The SSL object is freed before its context. Freeing null pointers is harmless, so uninit can
    // follow any partial init.
    SSL_free(context->ssl);
    context->ssl = nullptr;
    SSL_CTX_free(context->ssl_ctx);
    context->ssl_ctx = nullptr;
    if (context->socket > 0)
        platform::CloseSocket(context->socket);
    // -1 marks "no socket", so a second uninit does not close the handle again.
    context->socket = -1;
    return 0;
}

// The default constructor takes the current update configuration's HTTPS options at construction
// time, and later changes to it are not seen.
HttpInterface::HttpInterface() : options_(CurrentUpdateConfig().https) {}

HttpInterface::HttpInterface(HttpsOptions options) : options_(std::move(options)) {}

std::string HttpInterface::Post(const std::string& url, const std::string& body) {
    lastError_ = HttpInterfaceNoError;
    if (url.empty()) {
        lastError_ = HttpInterfaceNoUrl;
        return {};
    }
    // The library is initialised on every request. Each Post opens and closes its own connection.
    OPENSSL_init_ssl(0, nullptr);
    https_context_t context{};
    if (https_init(&context, url.c_str(), options_) != 0)
        return {};

    std::string result;
    // The body is appended rather than formatted so that every byte counted is also sent.
    std::string request = Format(kPostTemplate, context.path, context.host, context.port,
                                 static_cast<int>(body.size()), "") +
                          body;
    // A request over kPostRequestLimit is never sent. Like every other failure except an empty
    // URL, it returns an empty string with lastError_ left unchanged.
    if (request.size() > kPostRequestLimit) {
        Log("[https_demo] request too long.\n");
    } else if (TlsWrite(&context, request) && https_get_status(&context) == 200) {
        std::string buffer(kPostBodyLimit, '\0');
        // Only a 200 answer's body is read, up to kPostBodyLimit bytes. A larger body or a read
        // error gives an empty result.
        int n = https_read_content(&context, buffer.data(), buffer.size());
        if (n >= 0)
            result.assign(buffer.data(), static_cast<size_t>(n));
    }
    https_uninit(&context);
    return result;
}

long long HttpInterface::Download(const std::string& url, HttpsProgressCallback callback,
                                  void* user, const std::string& path) {
    lastError_ = HttpInterfaceNoError;
    createdFile_ = false;
    // The callback's states are -1 for failure, 0 for progress (from https_write_file) and 1 for
    // completion at 100.
    auto report = [&](int state, int percent) {
        if (callback)
            callback(state, percent, user);
    };
    if (url.empty()) {
        lastError_ = HttpInterfaceNoUrl;
        report(-1, 0);
        return -1;
    }
    OPENSSL_init_ssl(0, nullptr);
    https_context_t context{};
    if (https_init(&context, url.c_str(), options_) != 0) {
        report(-1, 0);
        return -1;
    }

    long long result = -1;
    std::string request = Format(kGetTemplate, context.path, context.host, context.port);
    if (request.size() > kGetRequestLimit) {
        Log("[https_demo] request too long.\n");
    } else if (TlsWrite(&context, request)) {
        int status = -1;
        long long length = https_read_header(&context, &status);
        // A body of zero or unknown length is never written, so a header without a usable
        // Content-Length makes the download fail.
        if (length > 0 && status != 200) {
            // An error page is not the package.
            Log("[https_demo] download status %d.\n", status);
        } else if (length > 0) {
            long long written = https_write_file(&context, path.c_str(), length, callback, user);
            // createdFile_ is set once the file has been opened and written to, even when the
            // download stops short, so the caller knows there may be a partial file to remove.
            createdFile_ = written >= 0;
            if (written == length) {
                report(1, 100);
                result = length;
            }
        }
    }
    https_uninit(&context);
    // Any outcome other than the full length, short reads included, reports -1 exactly once, after
    // the connection is closed.
    if (result < 0)
        report(-1, 0);
    return result;
}
