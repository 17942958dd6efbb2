/*
 * Copies a zip's bytes, opens them with libzip through a buffer source over that copy, and indexes
 * the names of its file entries. Read looks a name up in the index, reads the entry whole on first
 * use and caches the shared bytes, so later reads of that name return the same buffer without
 * going back to libzip. Each public method takes the one mutex, and ReadLocked expects it to be
 * held already.
 */
#include "uilib/core/SkinArchive.h"

#include <zip.h>

namespace uilib::core {

SkinArchive::SkinArchive() = default;

SkinArchive::~SkinArchive() {
    Close();
}

bool SkinArchive::Open(const void* data, size_t size) {
    // Open on a skin that is already open replaces it: the old archive, index and cache go first.
    Close();
    std::lock_guard lock(mutex_);
    if (!data || size == 0)
        return false;
    bytes_.assign(static_cast<const unsigned char*>(data),
                  static_cast<const unsigned char*>(data) + size);
    zip_error_t error;
    zip_error_init(&error);
    // The freep argument 0 means the source never frees the buffer, so bytes_ must stay alive and
    // unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        bytes_.clear();
        return false;
    }
    archive_ = archive; // owns the source now
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // Empty names and directory entries (names ending in '/') stay out of the index, so
        // Contains, Names and Read cover files only.
        if (!name || !*name)
            continue;
        const std::string_view view(name);
        if (!view.ends_with('/'))
            index_.emplace(view, i);
    }
    return true;
}

void SkinArchive::Close() {
    std::lock_guard lock(mutex_);
    // The archive is discarded before bytes_ is cleared below, because its source still reads from
    // that buffer.
    if (archive_)
        zip_discard(archive_); // read-only: nothing to write back
    archive_ = nullptr;
    index_.clear();
    cache_.clear();
    bytes_.clear();
}

bool SkinArchive::IsOpen() const {
    std::lock_guard lock(mutex_);
    return archive_ != nullptr;
}

bool SkinArchive::Contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return index_.find(name) != index_.end();
}

std::vector<std::string> SkinArchive::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(index_.size());
    for (const auto& [name, index] : index_)
        names.push_back(name);
    return names;
}

SkinEntry SkinArchive::Read(std::string_view name) {
    std::lock_guard lock(mutex_);
    // A cached entry comes back with no error. A failed read is not cached, so it is tried again
    // on the next call.
    if (auto cached = cache_.find(name); cached != cache_.end())
        return {cached->second, {}};
    const auto found = index_.find(name);
    if (found == index_.end())
        return {nullptr, "skin: no entry \"" + std::string(name) + "\""};
    SkinEntry entry = ReadLocked(found->first, found->second);
    if (entry)
        cache_.emplace(found->first, entry.bytes);
    return entry;
}

SkinEntry SkinArchive::ReadLocked(const std::string& name, long long index) {
    const auto fail = [&name](const std::string& why) {
        return SkinEntry{nullptr, "skin: cannot read \"" + name + "\": " + why};
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return fail(zip_strerror(archive_));
    // When the directory knows the size, it is checked before any byte is read: kLargestEntry is
    // 256 << 20 = 268435456 bytes.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kLargestEntry)
        return fail("entry too large");
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return fail(zip_strerror(archive_));
    auto bytes = std::make_shared<std::string>();
    if (st.valid & ZIP_STAT_SIZE)
        bytes->reserve(static_cast<size_t>(st.size));
    // Read to the end: libzip checks the entry's checksum only once it reaches it.
    char chunk[16384];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) {
        // The loop stops as soon as the total would pass the limit, which leaves got positive;
        // that positive value after the loop is what marks the entry as too large.
        if (bytes->size() + static_cast<size_t>(got) > kLargestEntry)
            break;
        bytes->append(chunk, static_cast<size_t>(got));
    }
    // The message is taken before zip_fclose, since it belongs to the file that call releases.
    std::string why = got < 0 ? zip_file_strerror(file) : std::string();
    zip_fclose(file);
    if (got > 0)
        return fail("entry too large");
    if (got < 0)
        return fail(why);
    // A read shorter than the directory's size also fails, so a truncated entry is never cached as
    // whole.
    if ((st.valid & ZIP_STAT_SIZE) && bytes->size() != st.size)
        return fail("entry shorter than its directory says");
    return {std::move(bytes), {}};
}

std::string HighDpiName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.find('/', dot) != std::string_view::npos)
        return {};
    return std::string(name.substr(0, dot)) + "@2x" + std::string(name.substr(dot));
}

} // namespace uilib::core
