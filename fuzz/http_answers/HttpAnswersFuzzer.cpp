// The update service's HTTP answers, read through the client's readers over a scripted source in
// place of the TLS connection: the bytes arrive in pieces of sizes the input chooses and end with
// the server closing or with a failed read. The input is either a whole answer as it is, or one
// built from a status, a length and header lines, so that the values read can be checked.
// Properties: a header read stops right after its blank line (or at its limit) and leaves the
// body unread; the status and "Content-Length: " are those the header carries; a body is taken
// whole when it fits its buffer and refused when not, never written past the buffer; a saved
// body is the answer's bytes, no more than announced, with progress between 0 and 100 that never
// goes back.
#include "FuzzInput.h"
#include "platform/Clock.h"
#include "update/HttpsClient.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path savedFile;

// Time runs 700 ms per reading, so progress is reported from the second chunk on.
class SteppingClock : public platform::Clock {
public:
    void SleepMs(uint32_t ms) override { now_ += ms; }
    uint64_t NowMs() override { return now_ += 700; }

private:
    uint64_t now_ = 0;
};

// The server's side: the answer's bytes in pieces, then a close or a failed read.
struct Server {
    std::string_view bytes;
    uint8_t pieces = 0; // chooses the piece sizes
    bool endsInError = false;
    size_t pos = 0;
    int reads = 0;

    int Read(void* buffer, int size) {
        FUZZ_CHECK(size > 0);
        if (pos == bytes.size())
            return endsInError ? -1 : 0;
        size_t piece = 1 + size_t((pieces * 31 + reads++ * 7) % 97);
        if (pieces & 1)
            piece *= 61; // sometimes large pieces
        const size_t n = std::min({piece, size_t(size), bytes.size() - pos});
        std::copy_n(bytes.data() + pos, n, static_cast<char*>(buffer));
        pos += n;
        return int(n);
    }
    HttpsReader Reader() {
        return {[this](void* buffer, int size) { return Read(buffer, size); }};
    }
};

// Where the header ends: right after the first blank line when it lies within the header limit,
// else at the limit (or at the end of a shorter answer).
size_t HeaderEnd(std::string_view bytes) {
    const size_t blank = bytes.find("\r\n\r\n");
    if (blank != std::string_view::npos && blank + 4 <= kResponseHeaderLimit)
        return blank + 4;
    return std::min(bytes.size(), kResponseHeaderLimit);
}

bool HeaderComplete(std::string_view bytes) {
    const size_t blank = bytes.find("\r\n\r\n");
    return (blank != std::string_view::npos && blank + 4 <= kResponseHeaderLimit) ||
           bytes.size() >= kResponseHeaderLimit;
}

std::vector<int> progress;

void Progress(int state, int percent, void*) {
    FUZZ_CHECK(state == 0);
    FUZZ_CHECK(percent >= 0 && percent <= 100);
    FUZZ_CHECK(progress.empty() || progress.back() <= percent);
    progress.push_back(percent);
}

std::string Line(std::string_view piece) {
    std::string line;
    for (char c : piece)
        if (c != '\r' && c != '\n' && c != '\0')
            line += c;
    return line;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStandardOutput();
    platform::SetClock(std::make_shared<SteppingClock>());
    savedFile = fuzz::ScratchFolder("http") / "package";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const uint8_t pieces = in.Byte();
    const bool endsInError = mode & 2;
    const size_t bufferSize = in.U16() % (2 * kPostBodyLimit);

    // The answer: as the input gives it, or built from known values.
    std::string answer;
    int status = -1;
    long long length = -1;
    if (mode & 1) {
        status = in.U16() % 1000;
        length = 0;
        for (int i = 0; i < 6; ++i)
            length = length << 8 | in.Byte();
        const std::string before = Line(in.Piece());
        const std::string after = Line(in.Piece());
        answer = "HTTP/1.0 " + std::to_string(status) + " OK\r\nServer: " + before +
                 "\r\nContent-Length: " + std::to_string(length) + "\r\nX-Note: " + after +
                 "\r\n\r\n";
        if (answer.size() > kResponseHeaderLimit ||
            (before + after).find("Content-Length: ") != std::string::npos ||
            before.find("HTTP/") != std::string::npos)
            status = length = -1; // the values are not certain; the other properties hold
    }
    answer += in.Rest();
    const size_t headerEnd = HeaderEnd(answer);

    // As Post reads: the status, then the body into its buffer.
    {
        Server server{answer, pieces, endsInError};
        const HttpsReader reader = server.Reader();
        const int got = https_get_status(reader);
        FUZZ_CHECK(server.pos == headerEnd ||
                   (!HeaderComplete(answer) && server.pos == answer.size()));
        if (status >= 0)
            FUZZ_CHECK(got == status);
        auto buffer = std::make_unique<char[]>(bufferSize); // exact: an overrun is a finding
        const int n = https_read_content(reader, buffer.get(), bufferSize);
        const size_t rest = answer.size() - std::min(answer.size(), headerEnd);
        if (server.endsInError || rest > bufferSize) {
            FUZZ_CHECK(n == -1);
        } else {
            FUZZ_CHECK(n == int(rest));
            FUZZ_CHECK(std::equal(buffer.get(), buffer.get() + n, answer.data() + headerEnd));
        }
    }

    // As Download reads: the header, then the announced length of body into a file.
    Server server{answer, pieces, endsInError};
    const HttpsReader reader = server.Reader();
    int readStatus = 0;
    const long long announced = https_read_header(reader, &readStatus);
    if (!HeaderComplete(answer)) {
        FUZZ_CHECK(announced == -1);
        return 0;
    }
    FUZZ_CHECK(server.pos == headerEnd);
    if (status >= 0)
        FUZZ_CHECK(readStatus == status && announced == length);
    FUZZ_CHECK(announced >= 0);
    if (announced == 0)
        return 0;
    progress.clear();
    const long long saved =
        https_write_file(reader, savedFile.c_str(), announced, Progress, nullptr);
    const long long available = static_cast<long long>(answer.size() - headerEnd);
    FUZZ_CHECK(saved == std::min(announced, available));
    std::ifstream file(savedFile, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    FUZZ_CHECK(body == std::string_view(answer).substr(headerEnd, size_t(saved)));
    return 0;
}
