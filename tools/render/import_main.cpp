// SPDX-License-Identifier: MIT
// vivavoru61-import: reads one mesh file with Assimp and writes it to
// standard output as the import stream of import_wire.h.  The render tool
// runs it for every mesh it draws, so that a file that crashes, hangs or
// exhausts the importer costs that one input and not the run.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "assimp_read.h"
#include "import_wire.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif

namespace {

using namespace render;

int wire_fd = -1;

void write_all(const void *bytes, size_t size) {
    const char *p = static_cast<const char *>(bytes);
    while (size > 0) {
        ssize_t n = ::write(wire_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(1);  // the reader went away: nobody wants the rest
        p += n;
        size -= size_t(n);
    }
}

void to_wire(void *, const void *bytes, size_t size) { write_all(bytes, size); }

// Formed before the limits apply: when memory runs out there is none to
// form it with.
std::vector<uint8_t> out_of_memory_stream;

// Any allocation beyond the limit ends the import here, wherever in the
// importer it happened (the importer would catch some and carry on).
void out_of_memory() {
    write_all(out_of_memory_stream.data(), out_of_memory_stream.size());
    _exit(0);
}

[[noreturn]] void usage() {
    std::fputs("usage: vivavoru61-import [--max-memory BYTES] [--timeout SECONDS] FILE\n", stderr);
    std::exit(2);
}

unsigned long long number(const char *text) {
    char *end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (!*text || *end || errno || text[0] == '-') usage();
    return v;
}

}  // namespace

int main(int argc, char **argv) {
    unsigned long long memory = 0, seconds = 0;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--max-memory" && i + 1 < argc)
            memory = number(argv[++i]);
        else if (arg == "--timeout" && i + 1 < argc)
            seconds = number(argv[++i]);
        else if (arg == "--" && i + 2 == argc)
            path = argv[++i];
        else if (!path && (arg.empty() || arg[0] != '-'))
            path = argv[i];
        else
            usage();
    }
    if (!path) usage();

    // Ends with the thread that started it, so that a reader killed by
    // SIGKILL leaves no import running on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The stream keeps standard output for itself; what the importer prints
    // there goes to standard error.
    wire_fd = dup(STDOUT_FILENO);
    if (wire_fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
    out_of_memory_stream = encode_failure(wire_out_of_memory, "");
    // AddressSanitizer maps terabytes of shadow memory at start, which no
    // address-space limit leaves room for: a sanitizer build of the helper
    // runs unlimited (its own checks stop it first anyway).
    if (memory > 0 && !under_address_sanitizer) {
        struct rlimit limit = {rlim_t(memory), rlim_t(memory)};
        setrlimit(RLIMIT_AS, &limit);
    }
    if (seconds > 0) {  // processor time; the reader watches the wall time
        struct rlimit limit = {rlim_t(seconds), rlim_t(seconds + 1)};
        setrlimit(RLIMIT_CPU, &limit);
    }
    std::set_new_handler(out_of_memory);

    try {
        ImportedMesh mesh = read_mesh_file(path);
        encode_mesh(mesh, to_wire, nullptr);
        // Done: the reader has all it needs, and freeing the scene and the
        // arrays one block at a time would only make it wait.
        close(wire_fd);
        std::fflush(nullptr);
        _exit(0);
    } catch (const import_failure &e) {
        std::vector<uint8_t> stream = encode_failure(e.kind, e.what());
        write_all(stream.data(), stream.size());
    } catch (const std::bad_alloc &) {
        out_of_memory();
    } catch (const std::exception &e) {
        std::vector<uint8_t> stream =
            encode_failure(wire_failure, std::string("cannot import: ") + e.what());
        write_all(stream.data(), stream.size());
    }
    return 0;
}
