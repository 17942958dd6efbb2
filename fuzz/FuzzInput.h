#pragma once
// What every fuzz target shares: the input read as a script of small decisions and pieces, and
// the check that ends the run when a property of the program does not hold. Reading past the end
// gives zeros and empty pieces, so every input is a complete script.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool Bit() { return Byte() & 1; }
    uint16_t U16() {
        uint16_t low = Byte();
        return uint16_t(low | (Byte() << 8));
    }
    // The next `count` bytes, fewer at the end.
    std::string_view Bytes(size_t count) {
        size_t n = count < size_ - pos_ ? count : size_ - pos_;
        std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return bytes;
    }
    // Copies the next `count` bytes to `out`, zeros past the end.
    void Fill(void* out, size_t count) {
        auto* bytes = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = Byte();
    }
    // The bytes up to the next zero byte (consumed, not returned) or the end: texts in seeds stay
    // readable.
    std::string_view Piece() {
        size_t end = pos_;
        while (end < size_ && data_[end] != 0)
            ++end;
        std::string_view piece(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
        pos_ = end < size_ ? end + 1 : end;
        return piece;
    }
    std::string_view Rest() { return Bytes(size_ - pos_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

[[noreturn]] inline void PropertyFailed(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

// Points the program's standard output (the update client's log lines) at nothing: millions of
// runs would otherwise print millions of lines. Findings go to standard error.
inline void SilenceStandardOutput() {
    if (!std::freopen("/dev/null", "w", stdout))
        std::fputs("fuzz: standard output stays open\n", stderr);
}

// A folder of this process for the files a target writes (one per target, gone at exit): in memory
// where the system has such a folder, as a file system that flushes a replaced file to disk would
// make each run wait for it.
inline std::filesystem::path ScratchFolder(const char* name) {
    std::filesystem::path base = "/dev/shm";
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec))
        base = std::filesystem::temp_directory_path();
    std::filesystem::path folder =
        base / ("kelmora-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    static std::filesystem::path made;
    made = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return folder;
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::PropertyFailed(__FILE__, __LINE__, #condition);                                \
    } while (0)
