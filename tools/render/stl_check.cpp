// SPDX-License-Identifier: MIT
#include "stl_check.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <vector>

#include "errors.h"

namespace render {
namespace {

constexpr int64_t header_bytes = 84;    // 80 bytes of header, the triangle count
constexpr int64_t triangle_bytes = 50;  // normal, three corners, attribute word

class File {
public:
    explicit File(const std::string &path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0) close(fd_);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    int64_t size() const {
        struct stat st;
        return fd_ >= 0 && fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    // Up to size bytes at offset; fewer at the end.
    std::vector<char> read_at(int64_t offset, size_t size) const {
        std::vector<char> bytes(size);
        ssize_t n = pread(fd_, bytes.data(), size, offset);
        bytes.resize(n > 0 ? size_t(n) : 0);
        return bytes;
    }

private:
    int fd_;
};

// Text as an ASCII STL holds it: no control bytes but white space.
bool is_text(const std::vector<char> &bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 32 || c == '\n' || c == '\r' || c == '\t';
    });
}

bool starts_with_word(const char *at, const char *end, const char *word) {
    const size_t n = strlen(word);
    return size_t(end - at) >= n && strncasecmp(at, word, n) == 0;
}

// The line the file ends in and the facets that were complete before it:
// the whole file is read, but only when it was cut, to say where.  *whole
// is the length of the part up to the end of the last complete facet.
std::string where_cut(const File &file, int64_t size, int64_t *whole) {
    int64_t lines = 1, facets = 0;
    *whole = 0;
    constexpr size_t chunk = 1 << 20;
    const char *word = "endfacet";
    size_t matched = 0;  // of word, across chunks
    for (int64_t at = 0; at < size; at += int64_t(chunk)) {
        const std::vector<char> bytes = file.read_at(at, chunk);
        if (bytes.empty()) break;
        for (size_t k = 0; k < bytes.size(); ++k) {
            const char c = bytes[k];
            lines += c == '\n';
            const char lower = char(c | 0x20);
            matched = lower == word[matched] ? matched + 1 : lower == word[0] ? 1 : 0;
            if (matched == 8) ++facets, matched = 0, *whole = at + int64_t(k) + 1;
        }
    }
    return "it ends in line " + std::to_string(lines) + " after " + std::to_string(facets) +
           " complete facets, without endsolid";
}

}  // namespace

int64_t check_stl_whole(const std::string &path, bool partial, std::string *where) {
    if (path.size() < 4 || strcasecmp(path.c_str() + path.size() - 4, ".stl") != 0) return -1;
    File file(path);
    const int64_t size = file.size();
    if (size <= 0) return -1;
    const std::vector<char> head = file.read_at(0, 512);
    const bool ascii = starts_with_word(head.data(), head.data() + head.size(), "solid") &&
                       is_text(head);
    if (size >= header_bytes) {
        uint32_t count = 0;
        for (int k = 3; k >= 0; --k) count = count << 8 | uint8_t(head[80 + size_t(k)]);
        const int64_t whole = header_bytes + triangle_bytes * int64_t(count);
        if (size == whole) return -1;  // binary, as the importer decides it first
        if (!ascii && size < whole)
            throw input_error(path, "truncated binary STL: the header claims " +
                                        std::to_string(count) + " triangles (" +
                                        std::to_string(whole) + " bytes), the file ends after " +
                                        std::to_string((size - header_bytes) / triangle_bytes) +
                                        " of them, at byte " + std::to_string(size));
    } else if (!ascii) {
        throw input_error(path, "truncated binary STL: " + std::to_string(size) +
                                    " bytes, too short for the 84-byte header");
    }
    if (!ascii) return -1;  // longer than its count says: the importer decides

    // An ASCII solid ends in a line "endsolid [name]".
    const int64_t tail_at = std::max<int64_t>(0, size - 4096);
    const std::vector<char> tail = file.read_at(tail_at, 4096);
    const char *end = tail.data() + tail.size();
    while (end > tail.data() && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    const char *last = end;
    while (last > tail.data() && last[-1] != '\n' && last[-1] != '\r') --last;
    while (last < end && std::isspace(static_cast<unsigned char>(*last))) ++last;
    if (starts_with_word(last, end, "endsolid")) return -1;
    int64_t whole = 0;
    *where = "truncated ASCII STL: " + where_cut(file, size, &whole);
    if (!partial) throw input_error(path, *where + " (--partial draws those)");
    return whole;
}

}  // namespace render
