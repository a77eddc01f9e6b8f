// SPDX-License-Identifier: MIT
#include "input_limits.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "errors.h"

namespace render {
namespace {

constexpr uint64_t huge = ~uint64_t{0};

// A count as the header writes it; one past 64 bits reads as huge, a word
// that is no number as nothing.
bool count_of(const std::string &word, uint64_t &n) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    n = 0;
    for (char c : word) {
        uint64_t digit = uint64_t(c - '0');
        n = n > (huge - digit) / 10 ? huge : n * 10 + digit;
    }
    return true;
}

uint64_t times(uint64_t a, uint64_t b) { return b != 0 && a > huge / b ? huge : a * b; }
uint64_t plus(uint64_t a, uint64_t b) { return a > huge - b ? huge : a + b; }

bool has_extension(const std::string &path, const char *extension) {
    size_t n = std::strlen(extension);
    return path.size() > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

[[noreturn]] void overclaimed(const std::string &path, const std::string &claims, int64_t size) {
    throw input_error(path, "the header claims " + claims + ", more than a file of " +
                                std::to_string(size) + " bytes holds");
}

// OFF: the keyword, then the vertex, face and edge counts.  A vertex takes
// at least three numbers and their separators ("0 0 0\n"), a face at least
// its corner count and a separator.
void check_off(const std::string &path, const std::string &head, int64_t size) {
    std::istringstream in(head);
    std::vector<std::string> words;
    std::string line, word;
    while (words.size() < 3 && std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream cut(line);
        while (words.size() < 3 && cut >> word) words.push_back(word);
    }
    uint64_t vertices, faces;
    if (words.size() < 3 || words[0].size() < 3 ||
        words[0].compare(words[0].size() - 3, 3, "OFF") != 0 || !count_of(words[1], vertices) ||
        !count_of(words[2], faces))
        return;  // not a header this check knows; the importer decides
    if (plus(times(vertices, 6), times(faces, 2)) > uint64_t(size))
        overclaimed(path, std::to_string(vertices) + " vertices and " + std::to_string(faces) +
                              " faces", size);
}

// PLY: elements with counts and properties before end_header.  In binary
// each element takes at least its scalar properties and its list counts; in
// text at least two characters a property.
void check_ply(const std::string &path, const std::string &head, int64_t size) {
    if (head.compare(0, 4, "ply\n") != 0 && head.compare(0, 5, "ply\r\n") != 0) return;
    // The importer waits for the end of a header that has none.
    auto end = head.find("end_header");
    if (end == std::string::npos)
        throw input_error(path, head.size() < size_t(size)
                                    ? "the PLY header has no end_header in its first 64 KiB"
                                    : "the PLY header has no end_header");
    auto bytes_of = [](const std::string &type) -> uint64_t {
        static const std::pair<const char *, uint64_t> sizes[] = {
            {"char", 1},  {"uchar", 1},  {"int8", 1},   {"uint8", 1},   {"short", 2},
            {"ushort", 2}, {"int16", 2}, {"uint16", 2}, {"int", 4},     {"uint", 4},
            {"int32", 4}, {"uint32", 4}, {"float", 4},  {"float32", 4}, {"double", 8},
            {"float64", 8}};
        for (const auto &s : sizes)
            if (type == s.first) return s.second;
        return 1;
    };
    std::istringstream in(head.substr(0, end));
    std::string line;
    bool binary = false;
    uint64_t need = 0, count = 0, per_element = 0;
    std::string claims;
    auto close_element = [&] { need = plus(need, times(count, per_element)); };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, a, b, c;
        words >> key >> a >> b >> c;
        if (key == "format") {
            binary = a != "ascii";
        } else if (key == "element") {
            close_element();
            if (!count_of(b, count)) return;
            per_element = 0;
            claims += (claims.empty() ? "" : " and ") + b + " " + a;
        } else if (key == "property") {
            per_element = plus(per_element, !binary ? 2 : a == "list" ? bytes_of(b) : bytes_of(a));
        }
    }
    close_element();
    uint64_t body = uint64_t(size) - std::min<uint64_t>(uint64_t(size), end);
    if (need > body) overclaimed(path, claims + " elements", size);
}

}  // namespace

int64_t default_memory_budget() {
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    int64_t half = pages > 0 && page > 0 ? int64_t{pages} * page / 2 : int64_t{2} << 30;
    return std::max<int64_t>(std::min<int64_t>(half, int64_t{16} << 30), int64_t{512} << 20);
}

void check_header_claims(const std::string &path) {
    bool off = has_extension(path, ".off"), ply = has_extension(path, ".ply");
    if (!off && !ply) return;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // the importer reports it
    struct stat st;
    std::string head(64 * 1024, '\0');
    ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? pread(fd, &head[0], head.size(), 0)
                                                           : -1;
    close(fd);
    if (n <= 0) return;
    head.resize(size_t(n));
    if (off) check_off(path, head, st.st_size);
    if (ply) check_ply(path, head, st.st_size);
}

namespace {

std::mutex write_lock;

}  // namespace

void write_visible(int stream, const std::string &text) {
    std::lock_guard<std::mutex> lock(write_lock);
    const int fd = stream;
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a closed stream: the text is lost, the run goes on
        done += size_t(n);
    }
}

}  // namespace render
