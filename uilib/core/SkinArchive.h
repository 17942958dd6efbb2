#pragma once
// The skin: a zip archive held in memory whose entries (layout files, images) are read through
// libzip one by one when first asked for, then kept. Opening only reads the directory.
// Any thread may read; one lock serialises the use of the archive.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

namespace uilib::core {

// An entry's bytes, or why there are none.
struct SkinEntry {
    std::shared_ptr<const std::string> bytes;
    std::string error; // set when bytes is null: missing, corrupt or unreadable entry
    explicit operator bool() const { return bytes != nullptr; }
};

class SkinArchive {
public:
    // Entries larger than this are refused rather than read into memory.
    static constexpr size_t kLargestEntry = size_t{256} << 20;

    SkinArchive();
    ~SkinArchive();
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;

    // Takes a copy of the zip's bytes (the caller's buffer stays theirs) and reads its
    // directory. False, and an empty skin, when the bytes are not a readable zip.
    bool Open(const void* data, size_t size);
    void Close();
    bool IsOpen() const;

    bool Contains(std::string_view name) const;
    std::vector<std::string> Names() const; // files only, in name order

    // The bytes of the entry `name` (UTF-8, as stored), read on the first call and kept.
    SkinEntry Read(std::string_view name);

private:
    SkinEntry ReadLocked(const std::string& name, long long index);

    mutable std::mutex mutex_;
    std::vector<unsigned char> bytes_;
    zip_t* archive_ = nullptr;
    std::map<std::string, long long, std::less<>> index_; // entry name to zip index
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> cache_;
};

// "name@2x.ext", the larger image a high-DPI screen takes when the skin has it; "" for a name
// without an extension.
std::string HighDpiName(std::string_view name);

} // namespace uilib::core
