/*
 * Adds each entry to an in-memory libzip archive, uncompressed and with a UTF-8 name, then copies
 * the finished archive out of the kept buffer source as a string. A failed open, add or close
 * throws std::runtime_error.
 */
#include "ZipBuilder.h"

#include <stdexcept>
#include <zip.h>

namespace uilib::core::testing {

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer); // read back after zip_close
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, content] : entries) {
        // With freep 0 the source points at content without taking it, so the entries must outlive
        // zip_close, which reads them while writing the archive.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace uilib::core::testing
