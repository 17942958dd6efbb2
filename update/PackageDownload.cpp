/*
 * Downloads the update package and checks it. DownloadPackage gets the address and expected digest
 * from CheckForUpdate, takes the file name from the address's last segment, adds a tick-count
 * query, percent-encodes the URL with EncodeUrl and fetches it through HttpInterface::Download,
 * which reports progress to the window through SendDownloadProgress. Sockets are started here
 * before the request, because the client never starts them. After a successful transfer, Md5OfFile
 * hashes the saved file and the hex text is compared with the expected digest.
 */
#include "update/PackageDownload.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Socket.h"
#include "update/HttpsClient.h"

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace {

bool PassesUnencoded(unsigned char c) {
    // The '\0' test is needed because strchr would otherwise match the set's terminator.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("&-./:=?_", c) != nullptr);
}

int Fail(char* destination) {
    // A failed encoding leaves an empty string, so a half-written URL is never used.
    destination[0] = '\0';
    return -1;
}

// A name that stays inside the chosen folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

} // namespace

// Percent-encodes `source` and returns the encoded length, or -1 on failure. Each escape adds two
// characters, so the loop fails once length plus twice the escapes reaches 255. For example, 100
// bytes with 3 escapes gives an allowance of 249 and an output of 106 characters.
int EncodeUrl(const char* source, size_t length, char* destination, size_t size) {
    if (!source || !destination || size == 0)
        return -1;
    if (length >= 255) {
        std::fputs("error3\n", stdout);
        std::fflush(stdout);
        return Fail(destination);
    }
    // Each escape costs two more characters; the encoded text must stay below 255.
    size_t allowance = 255;
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        if (PassesUnencoded(c)) {
            // Keeps one byte free for the terminator.
            if (out + 1 >= size)
                return Fail(destination);
            destination[out++] = static_cast<char>(c);
            continue;
        }
        allowance -= 2;
        if (length >= allowance || out + 3 >= size)
            return Fail(destination);
        // A size of 4 fits "%xx" and its terminator. The check above guarantees that room, and the
        // hex digits come out lower case.
        std::snprintf(destination + out, 4, "%%%02x", c);
        out += 3;
    }
    destination[out] = '\0';
    return static_cast<int>(out);
}

// Writes 32 hex characters and a terminator into `output`, so it needs 33 bytes. A non-null file
// is closed on every path.
int Md5OfFile(char* output, FILE* file) {
    if (!file)
        return -1;
    if (!output) {
        std::fclose(file);
        return -1;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // An unknown size, or one of 2^31 bytes or more, is refused.
    if (size < 0 || static_cast<long long>(size) >= (1LL << 31)) {
        std::fputs("Sorry! Can not calculate files which larger than 2 GB!\n", stderr);
        std::fclose(file);
        return -1;
    }
    std::rewind(file);

    EVP_MD_CTX* md = EVP_MD_CTX_new();
    bool ok = md && EVP_DigestInit_ex(md, EVP_md5(), nullptr) == 1;
    // Large reads go from the system straight into the block, past the stream's buffer.
    constexpr size_t kBlockSize = 256 * 1024;
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kBlockSize]);
    ok = ok && block;
    size_t n;
    while (ok && (n = std::fread(block.get(), 1, kBlockSize, file)) > 0)
        ok = EVP_DigestUpdate(md, block.get(), n) == 1;
    ok = ok && !std::ferror(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digestSize = 0;
    // Requiring 16 bytes keeps the hex text at exactly 32 characters.
    ok = ok && EVP_DigestFinal_ex(md, digest, &digestSize) == 1 && digestSize == 16;
    EVP_MD_CTX_free(md);
    std::fclose(file);
    if (!ok)
        return -1;
    for (unsigned i = 0; i < digestSize; ++i)
        std::snprintf(output + 2 * i, 3, "%02x", digest[i]);
    return 0;
}

void SendDownloadProgress(int /*state*/, int percent, void* window) {
    // `state` is ignored, so a failure (-1, 0) simply shows 0 percent.
    percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    platform::SendToWindow(window, UM_DOWNLOAD_PROGRESS, static_cast<platform::WParam>(percent), 0);
}

PackageDownload DownloadPackage(UpdateResults& results, const std::string& folder,
                                platform::WindowHandle window, const UpdateConfig& config) {
    PackageDownload outcome;
    UpdateInfo info;
    // Anything but 1 returns the default outcome without touching the network.
    if (CheckForUpdate(results, &info, config) != 1)
        return outcome;
    platform::StartSockets();

    // The last part of the address names the file, a query included.
    const std::wstring& address = info.downloadAddress;
    // For example, ".../pkg/setup.zip" gives "setup.zip". Without a slash, the whole address
    // becomes the name.
    size_t slash = address.rfind(L'/');
    std::string name = platform::WideToSystemCodePage(
        slash == std::wstring::npos ? address : address.substr(slash + 1));
    outcome.filePath =
        folder + static_cast<char>(std::filesystem::path::preferred_separator) + name;
    // Set before the checks so that each early return reports a bad address.
    outcome.result = DownloadResult::BadAddress;
    if (folder.empty() || !IsPlainFileName(name) || outcome.filePath.size() > kPackagePathLimit)
        return outcome;

    // The tick count keeps caches on the way from answering with an older package.
    std::wstring fresh =
        address + L"?sll=" + std::to_wstring(static_cast<uint32_t>(platform::NowMs()));
    std::string narrow = platform::WideToSystemCodePage(fresh);
    char encoded[kEncodedUrlSize] = {};
    bool encodable = EncodeUrl(narrow.data(), narrow.size(), encoded, sizeof encoded) >= 0;

    // An address that could not be encoded stays empty, which Download refuses (and reports).
    HttpInterface http(config.https);
    long long saved = http.Download(encoded, SendDownloadProgress, window, outcome.filePath);
    // A transfer that saved zero bytes also counts as a failure.
    if (saved < 1) {
        // Only a file this download created goes: an older file of that name stays untouched
        // when the connection never got that far.
        if (http.CreatedFile())
            std::remove(outcome.filePath.c_str());
        outcome.result = encodable ? DownloadResult::TransferFailed : DownloadResult::BadAddress;
        return outcome;
    }

    FILE* file = std::fopen(outcome.filePath.c_str(), "rb");
    char digest[33] = {};
    // Md5OfFile closes the file itself.
    if (!file || Md5OfFile(digest, file) != 0) {
        outcome.result = DownloadResult::Unreadable;
        return outcome;
    }
    // The expected digest is compared with the lowercase hex text.
    outcome.result =
        info.packageDigest == digest ? DownloadResult::Verified : DownloadResult::DigestMismatch;
    return outcome;
}
