// SPDX-License-Identifier: MIT
// Fuzz target: geometry information files with arbitrary contents and
// names, through every geom_ operation.
//
// All files live in a private temporary folder.  Names are built from a
// fuzzer-chosen string over a small alphabet without '/', so no name can
// leave the folder; '%' is in the alphabet to show that names are never
// used as formats.  A repeat switch stretches a name past the 259
// characters the library composes at most.
//
// The harness reads each file itself before a call, so it knows what the
// call must do: whether the file opens (it exists, begins with GEOM_MAGIC
// and its name fits), which bytes a read returns, whether a buffer handed
// to geom_get_file_ptr is reused, replaced, freed or left alone, and what
// geom_write_info leaves at the start of the file.  AddressSanitizer's leak
// check and double-free check hold the buffer ownership to that contract.
//
// Input, in reading order:
//   u8  file count (0..4); per file: a name (below), u8 magic switch,
//       u8 length (0..200) and that many content bytes
//   then up to 12 operations, each: u8 operation (0 geom_set_prefix,
//       1 geom_get_file, 2 geom_get_file_ptr, 3 geom_get_info,
//       4 geom_write_info) and what it needs:
//     prefix:   u8 switch (bit 0 null), string
//     names:    u8 form (bit 0 numbered), numbered: i32 number; else string
//     file_ptr: u8 switches (bit 0 header only, bit 1 hand in the buffer,
//               bit 2 hand in a size), u32 claimed size
//     write:    u8 switches (bit 0 null info, bit 1 null entries),
//               u16 entry count (as i16, positive counts 0..8 kept), u16
//               reserved, u32 magic, then 76 bytes per entry
//   strings: u8 length (0..24), u8 repeat (bit 0 repeat to 250 characters),
//            then that many bytes mapped onto the alphabet
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fuzz_input.h"
#include "vivavoru61.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameLimit = 259;
constexpr size_t kEntryBytes = 76;

void check(bool ok) {
    if (!ok) std::abort();
}

const std::string &folder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/vv-fuzz-geom-XXXXXX";
        check(mkdtemp(tmpl) != nullptr);
        std::string d = std::string(tmpl) + "/";
        static std::string to_remove = tmpl;
        std::atexit([] { fs::remove_all(to_remove); });
        return d;
    }();
    return dir;
}

void clear_folder() {
    for (const fs::directory_entry &e : fs::directory_iterator(folder())) fs::remove_all(e.path());
}

std::string read_string(vv_fuzz::Input &in) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_-.%";
    const int32_t length = in.range(0, 24);
    const bool stretch = (in.u8() & 1) != 0;
    std::string s;
    for (int32_t i = 0; i < length; ++i) s += alphabet[in.u8() % (sizeof alphabet - 1)];
    // No name may start with a dot: ".." and hidden names are not wanted.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '.' && (i == 0 || s[i - 1] == '.')) s[i] = '_';
    if (stretch && !s.empty())
        while (s.size() < 250) s += s;
    return s;
}

// What the library stores as the prefix of numbered names; an empty
// stored prefix composes as "geom".
std::string stored_prefix = "geom";

struct Name {
    bool numbered = false;
    int32_t number = 0;
    std::string name;
    // The path the library composes.
    std::string path() const {
        if (!numbered) return folder() + name;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", number);
        return folder() + (stored_prefix.empty() ? "geom" : stored_prefix) + digits + ".dba";
    }
    const char *arg() const { return numbered ? nullptr : name.c_str(); }
};

Name read_name(vv_fuzz::Input &in) {
    Name n;
    n.numbered = (in.u8() & 1) != 0;
    if (n.numbered) n.number = in.i32();
    else n.name = read_string(in);
    return n;
}

// The file as it is on disk; absent when it cannot be read as a file.
struct Disk {
    bool exists = false;
    std::vector<uint8_t> bytes;
};

Disk read_disk(const std::string &path) {
    Disk d;
    if (path.size() > kNameLimit) return d;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return d;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        d.exists = true;
        uint8_t chunk[512];
        ssize_t n;
        while ((n = read(fd, chunk, sizeof chunk)) > 0) d.bytes.insert(d.bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return d;
}

// The file's fields are little-endian on every build.
void put_le(uint8_t *b, uint32_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool opens(const Name &n, const Disk &d) {
    if (n.path().size() > kNameLimit || !d.exists || d.bytes.size() < 4) return false;
    uint8_t magic[4];
    put_le(magic, GEOM_MAGIC, 4);
    return std::memcmp(d.bytes.data(), magic, 4) == 0;
}

void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    if (path.size() > kNameLimit) return;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
}

// The buffer the harness hands to geom_get_file_ptr, from malloc.
struct Buffer {
    void *p = nullptr;
    size_t bytes = 0;
    uint32_t size_var = 0;
};

void op_get_file_ptr(vv_fuzz::Input &in, const Name &name, Buffer &buf) {
    const uint8_t sw = in.u8();
    const uint32_t claimed = in.u32();
    const bool header_only = (sw & 1) != 0;
    const bool give_buffer = (sw & 2) != 0 && buf.p;
    const bool give_size = (sw & 4) != 0;
    if (give_size) buf.size_var = claimed;

    const Disk d = read_disk(name.path());
    const bool opened = opens(name, d);
    const uint32_t before = buf.size_var;
    void *handed = give_buffer ? buf.p : nullptr;
    void *r = geom_get_file_ptr(folder().c_str(), name.number, name.arg(), header_only ? 1 : 0, handed,
                                give_size ? &buf.size_var : nullptr);
    if (!opened) {
        check(r == nullptr && buf.size_var == before);
        // A read creates no file.
        check(read_disk(name.path()).exists == d.exists);
        return;  // the buffer stays the harness's
    }
    const size_t amount = header_only ? 64 : d.bytes.size();
    if (amount > d.bytes.size()) {
        // A short read frees the destination, the caller's buffer too.
        check(r == nullptr);
        if (handed) buf = Buffer{};
        return;
    }
    check(r != nullptr);
    check(std::memcmp(r, d.bytes.data(), amount) == 0);
    // Reused only by a size the caller gave; a block replaced may come back
    // at the same address, with the size variable set to the amount.
    const bool may_reuse = handed && give_size && before >= amount;
    if (r == handed && may_reuse) {
        if (buf.bytes < amount) buf.bytes = amount;  // the allocator's slack
    } else {
        // A buffer handed in and not reused has been freed.
        if (!handed) std::free(buf.p);
        buf.p = r;
        buf.bytes = amount;
        if (give_size) check(buf.size_var == amount);
    }
}

void op_write_info(vv_fuzz::Input &in, const Name &name) {
    const uint8_t sw = in.u8();
    geom_info info{};
    info.entry_count = static_cast<int16_t>(in.u16());
    if (info.entry_count > 8) info.entry_count = static_cast<int16_t>(info.entry_count % 9);
    info.reserved = in.u16();
    info.magic = in.u32();
    const size_t entries = info.entry_count > 0 ? static_cast<size_t>(info.entry_count) : 0;
    std::vector<uint8_t> table(entries * kEntryBytes + 1);
    in.bytes(table.data(), entries * kEntryBytes);
    info.entries = (sw & 2) ? nullptr : table.data();

    const Disk d = read_disk(name.path());
    const bool opened = opens(name, d);
    const int32_t r = geom_write_info(folder().c_str(), name.number, name.arg(), (sw & 1) ? nullptr : &info);
    // A record that cannot be written is refused before any file is opened:
    // the file, or its absence, stays as it was.
    const bool refused = (sw & 1) || info.entry_count < 0 || (entries > 0 && !info.entries);
    if (refused) {
        const Disk now = read_disk(name.path());
        check(r == 0);
        check(now.exists == d.exists && now.bytes == d.bytes);
        return;
    }
    if (!opened) {
        check(r == -1);
        return;
    }
    check(r == 1);
    const Disk after = read_disk(name.path());
    check(after.bytes.size() == std::max(d.bytes.size(), 12 + entries * kEntryBytes));
    uint8_t head[8];
    put_le(head, info.magic, 4);
    put_le(head + 4, static_cast<uint16_t>(info.entry_count), 2);
    put_le(head + 6, info.reserved, 2);
    check(std::memcmp(after.bytes.data(), head, 8) == 0);
    // The entries slot holds 0, never an address of the writer.
    for (size_t i = 8; i < 12; ++i) check(after.bytes[i] == 0);
    check(std::memcmp(after.bytes.data() + 12, table.data(), entries * kEntryBytes) == 0);
    const size_t end = 12 + entries * kEntryBytes;
    for (size_t i = end; i < d.bytes.size(); ++i) check(after.bytes[i] == d.bytes[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vv_fuzz::Input in(data, size);
    clear_folder();
    stored_prefix = geom_set_prefix(nullptr);

    const int32_t files = in.range(0, 4);
    for (int32_t f = 0; f < files; ++f) {
        const Name name = read_name(in);
        const bool magic = (in.u8() & 1) != 0;
        std::vector<uint8_t> bytes(static_cast<size_t>(in.range(0, 200)));
        in.bytes(bytes.data(), bytes.size());
        if (magic && bytes.size() >= 4) {
            put_le(bytes.data(), GEOM_MAGIC, 4);
        }
        write_file(name.path(), bytes);
    }

    Buffer buf;
    for (int op_index = 0; op_index < 12 && in.remaining() > 0; ++op_index) {
        const uint8_t op = in.u8() % 5;
        if (op == 0) {
            const bool null = (in.u8() & 1) != 0;
            const std::string text = read_string(in);
            const char *stored = geom_set_prefix(null ? nullptr : text.c_str());
            check(stored != nullptr);
            const std::string expected = null ? "geom" : text.substr(0, 4);
            check(expected == stored);
            stored_prefix = stored;
            continue;
        }
        const Name name = read_name(in);
        if (op == 1) {
            const Disk d = read_disk(name.path());
            vv_file fd = geom_get_file(folder().c_str(), name.number, name.arg());
            check((fd != VV_INVALID_FILE) == opens(name, d));
            if (fd != VV_INVALID_FILE) {
                check(lseek(fd, 0, SEEK_CUR) == 0);
                close(fd);
            }
        } else if (op == 2) {
            op_get_file_ptr(in, name, buf);
        } else if (op == 3) {
            const Disk d = read_disk(name.path());
            void *r = geom_get_info(folder().c_str(), name.number, name.arg());
            check((r != nullptr) == opens(name, d));
            check(read_disk(name.path()).exists == d.exists);
            if (r) check(std::memcmp(r, d.bytes.data(), d.bytes.size()) == 0);
            std::free(r);
        } else {
            op_write_info(in, name);
        }
    }
    std::free(buf.p);
    return 0;
}
