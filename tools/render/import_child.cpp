// SPDX-License-Identifier: MIT
#include "import_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "errors.h"
#include "input_limits.h"

// Starts the import helper as a child process, collects what it writes to its two output streams
// within a time and size limit, and turns the result into a mesh or an input_error.
// import_in_child leads: it finds the helper, spawns it with one pipe per stream, lets watch fill
// a Child and reap the process, then judges that Child before decoding its output. The order
// matters: the parent's write ends must be closed before watch reads, and the reasons for which
// watch kills the helper must be tested before the signal that the kill leaves behind.
extern char **environ;

namespace render {
namespace {

using clock = std::chrono::steady_clock;

// Standard error of the helper is kept up to this many bytes, the last ones.
constexpr size_t kept_messages = 16 * 1024;

// Owns both ends of a pipe; -1 marks an end that is closed, so closing twice does nothing and an
// exception leaves no descriptor open.
struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // Close-on-exec keeps the ends out of other programs started meanwhile, whose copy of a
        // write end would hold back the end of the stream.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
        read = fds[0], write = fds[1];
    }
    ~Pipe() { close_read(), close_write(); }
    void close_read() { if (read >= 0) close(read), read = -1; }
    void close_write() { if (write >= 0) close(write), write = -1; }
};

std::string folder_of_tool() {
    std::vector<char> self(4096);
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return "";
    // readlink adds no terminating zero, so the length comes from n.
    std::string path(self.data(), size_t(n));
    // Keeps the slash, so that a file name can be appended directly: /opt/bin/tool gives
    // /opt/bin/.
    return path.substr(0, path.find_last_of('/') + 1);
}

// The last line the helper printed, without its end.
std::string last_line(std::string text) {
    // Trailing line ends go first, or "a\nb\n" would yield an empty line instead of "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    auto at = text.find_last_of('\n');
    std::string line = at == std::string::npos ? text : text.substr(at + 1);
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    return line;
}

// Gives a suffix for an error message, empty when the helper printed nothing.
std::string spoke(const std::string &messages) {
    std::string line = last_line(messages);
    return line.empty() ? "" : "; it said: " + line;
}

// What watch learns of one helper run. status is the raw value from waitpid, to be read with the
// W... macros; timed_out and overran tell a kill by watch from a crash.
struct Child {
    pid_t pid = -1;
    std::string out, err;
    bool timed_out = false, overran = false;
    int status = 0;
};

pid_t spawn(const std::string &helper, const std::vector<std::string> &args, Pipe &out,
            Pipe &err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicates lose close-on-exec, so the helper keeps just these two while the pipe's
    // original descriptors close when it starts.
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    // The tool ignores SIGPIPE and SIGXFSZ and may hold others while it
    // commits; the helper starts with every signal as a new program has it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char *> argv;
    // The pointers lead into args, which must stay unchanged until posix_spawn returns.
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, helper.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno. The attributes are destroyed
    // before this throw, so both outcomes release them.
    if (rc != 0) throw std::system_error(rc, std::generic_category());
    return pid;
}

// Reads both streams until the helper closes them, it passes the deadline
// or its stream passes `most` bytes; then waits for it, stopping it at the
// deadline at the latest.
void watch(Child &c, Pipe &out, Pipe &err, clock::time_point deadline, size_t most) {
    constexpr size_t chunk_bytes = 256 * 1024;
    std::unique_ptr<char[]> chunk(new char[chunk_bytes]);  // not cleared: read fills it
    bool reserved = false;
    // A closed stream has descriptor -1, which poll skips; the loop ends when both are closed.
    while (out.read >= 0 || err.read >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) {
            c.timed_out = true;
            break;
        }
        pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        // left is cut to whole milliseconds, so one is added to wake after the deadline rather
        // than just before it: 3.7 ms left waits 4. The cap of 1000 keeps the value within int.
        int n = poll(fds, 2, int(std::min<int64_t>(left.count(), 1000)) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[k].fd, chunk.get(), chunk_bytes);
            if (got < 0 && errno == EINTR) continue;
            // Zero is the end of the stream, and a read error is treated the same. After a hang-up
            // poll keeps reporting the pipe, so buffered bytes are still read before this point.
            if (got <= 0) {
                (k == 0 ? out : err).close_read();
                continue;
            }
            std::string &to = k == 0 ? c.out : c.err;
            to.append(chunk.get(), size_t(got));
            // announced_size returns 0 while the head is incomplete, so this is tried again after
            // each read until it succeeds.
            if (k == 0 && !reserved) {
                // Room for the whole mesh at once, rather than copied at
                // every doubling; up to the cap, whatever the stream claims.
                size_t whole = announced_size(reinterpret_cast<const uint8_t *>(to.data()), to.size());
                if (whole > 0) {
                    reserved = true;
                    to.reserve(std::min(whole, most + 1));
                }
            }
            // Trimming waits for twice the kept size, so that the text is not shifted at every
            // small read.
            if (k == 1 && to.size() > 2 * kept_messages) to.erase(0, to.size() - kept_messages);
        }
        // Each round reads the stream once at most, so out passes the limit by no more than one
        // chunk.
        if (c.out.size() > most) {
            c.overran = true;
            break;
        }
    }
    if (c.timed_out || c.overran) kill(c.pid, SIGKILL);
    // A helper that closed its streams but runs on is stopped at the deadline.
    for (;;) {
        // After a kill the wait may block, since the child is about to end; otherwise it must
        // return at once so that the deadline is still checked.
        pid_t done = waitpid(c.pid, &c.status, c.timed_out || c.overran ? 0 : WNOHANG);
        if (done == c.pid) return;
        if (done < 0 && errno != EINTR) return;
        if (done == 0 && clock::now() >= deadline) {
            c.timed_out = true;
            kill(c.pid, SIGKILL);
        } else if (done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace

std::string import_helper() {
    // An empty variable counts as unset. A set one is returned without a look at the file, so a
    // wrong path shows up when the spawn fails.
    if (const char *set = std::getenv("VIVAVORU61_IMPORT"); set && *set) return set;
    const std::string here = folder_of_tool();
    for (const std::string &candidate :
         {here + "vivavoru61-import", here + VV_IMPORT_HELPER_FROM_BIN "/vivavoru61-import"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    // With no candidate executable, this still gives the error message a path to name.
    return here + "vivavoru61-import";
}

ImportedMesh import_in_child(const std::string &path, const ImportLimits &limits) {
    // The same figure limits the helper's memory and the bytes accepted from it.
    const int64_t memory = limits.memory > 0 ? limits.memory : default_memory_budget();
    const std::string helper = import_helper();
    Pipe out, err;
    Child c;
    try {
        c.pid = spawn(helper,
                      {"vivavoru61-import", "--max-memory", std::to_string(memory), "--timeout",
                       std::to_string(limits.seconds), "--", path},
                      out, err);
    } catch (const std::system_error &e) {
        throw input_error(path, "cannot start the importer " + helper + ": " +
                                    std::strerror(e.code().value()));
    }
    // While the parent holds a write end, read would not report the end of the stream, and watch
    // would run to the deadline.
    out.close_write();
    err.close_write();
    watch(c, out, err, clock::now() + std::chrono::seconds(limits.seconds), size_t(memory));

    const std::string budget = std::to_string(memory >> 20) + " MiB (--max-memory)";
    // The helper limits its own processor time to the same seconds, so SIGXCPU is reported as the
    // same timeout.
    if (c.timed_out || (WIFSIGNALED(c.status) && WTERMSIG(c.status) == SIGXCPU))
        throw input_error(path, "the importer took longer than " + std::to_string(limits.seconds) +
                                    " s (--import-timeout)");
    if (c.overran)
        throw input_error(path, "the importer handed back more than the memory budget of " + budget);
    // Kills by watch were reported above, so this signal came from elsewhere.
    if (WIFSIGNALED(c.status)) {
        const int sig = WTERMSIG(c.status);
        throw input_error(path, "the importer crashed (signal " + std::to_string(sig) + ", " +
                                    sigdescr_np(sig) + ")" + spoke(c.err));
    }
    if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0)
        throw input_error(path, "the importer failed (exit status " +
                                    std::to_string(WEXITSTATUS(c.status)) + ")" + spoke(c.err));
    WireResult result;
    std::string why;
    if (!decode(reinterpret_cast<const uint8_t *>(c.out.data()), c.out.size(), result, why))
        throw input_error(path, "the importer failed: " + why);
    // The helper exits with 0 for these failures too and sends them in the stream, so the kind
    // decides here.
    if (result.kind == wire_out_of_memory)
        throw input_error(path, "the import needs more than the memory budget of " + budget);
    if (result.kind == wire_failure) throw input_error(path, result.reason);
    // A member is not moved implicitly on return; without std::move the mesh arrays would be
    // copied.
    return std::move(result.mesh);
}

}  // namespace render
