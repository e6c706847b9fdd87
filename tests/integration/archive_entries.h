// The built archive's entries for the integration tests that start the game
// on an archive of their own: read whole into memory, one entry changed, and
// written again as a zip archive the game reads.
#pragma once

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace integration_test {

using Bytes = std::vector<uint8_t>;

inline std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The built archive, read into memory entry by entry.
inline std::vector<std::pair<std::string, Bytes>> read_archive(const std::string& path) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) throw std::runtime_error("cannot open " + path);
    std::vector<std::pair<std::string, Bytes>> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        Bytes bytes(st.size);
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
            throw std::runtime_error(std::string("cannot read ") + st.name);
        zip_fclose(f);
        entries.emplace_back(st.name, std::move(bytes));
    }
    zip_close(zip);
    return entries;
}

inline void write_archive(const std::string& path,
                          const std::vector<std::pair<std::string, Bytes>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + path);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("cannot add " + name);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace integration_test
