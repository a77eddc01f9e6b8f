// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "errors.h"

namespace render {
namespace {

// The temporaries that exist now, for the signal handler.  The list only
// changes while the three signals are blocked, so the handler never sees it
// half changed.
std::vector<std::string> live_temps;
const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];
// Signals that would end the run in the middle of a write: ignored, so the
// write fails with its reason ("File too large", "Broken pipe") instead.
const int write_signals[] = {SIGXFSZ, SIGPIPE};
struct sigaction previous_write[2];

extern "C" void remove_temps_and_stop(int sig) {
    for (const std::string &name : live_temps) unlink(name.c_str());
    // The signal is blocked while its handler runs: with the default action
    // back, it ends the process as soon as the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
}

class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : cleanup_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

void untrack(const std::string &temp) {
    SignalsHeld held;
    for (auto it = live_temps.begin(); it != live_temps.end(); ++it)
        if (*it == temp) {
            live_temps.erase(it);
            return;
        }
}

[[noreturn]] void cannot_write(const std::string &path, int error) {
    throw input_error(path, std::string("cannot write: ") + std::strerror(error));
}

bool ends_with(const std::string &name, const char *extension) {
    size_t n = std::strlen(extension);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

// Follows symbolic links from path to the name that a write would change,
// which may not exist yet; st holds what lies there (st_mode 0 for nothing).
std::string follow_links(const std::string &path, struct stat &st) {
    std::string name = path;
    for (int hops = 0;; ++hops) {
        if (lstat(name.c_str(), &st) != 0) {
            if (errno != ENOENT) cannot_write(path, errno);
            st.st_mode = 0;
            return name;
        }
        if (!S_ISLNK(st.st_mode)) return name;
        if (hops == 40) cannot_write(path, ELOOP);
        std::vector<char> link(size_t(st.st_size > 0 ? st.st_size : 255) + 2);
        ssize_t n = readlink(name.c_str(), link.data(), link.size() - 1);
        if (n < 0) cannot_write(path, errno);
        std::string to(link.data(), size_t(n));
        auto slash = name.find_last_of('/');
        name = to[0] == '/' || slash == std::string::npos ? to : name.substr(0, slash + 1) + to;
    }
}

// The folder part of name, resolved, and the last part.
std::string resolved(const std::string &path, const std::string &name) {
    auto slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.empty()) cannot_write(path, EISDIR);
    char *real = realpath(folder.c_str(), nullptr);
    if (!real) cannot_write(path, errno);
    std::string full = real;
    free(real);
    return (full == "/" ? "" : full) + "/" + last;
}

void write_all(int fd, const void *bytes, size_t size, const std::string &path) {
    const char *p = static_cast<const char *>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) cannot_write(path, n < 0 ? errno : ENOSPC);
        p += n;
        size -= size_t(n);
    }
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        untrack(temp_);
    }
}

void OutputFile::fail(const std::string &why) const {
    throw input_error(path_, "cannot write: " + why);
}

int OutputFile::begin() {
    if (kind_ == replaced) {
        fd_ = open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        // Devices and standard output get the bytes only at commit; until
        // then they wait in an unnamed file, which no signal can leave behind.
        const char *tmp = std::getenv("TMPDIR");
        std::string spool = std::string(tmp && *tmp ? tmp : "/tmp") + "/vivavoru61-render-XXXXXX";
        fd_ = mkostemp(spool.data(), O_CLOEXEC);
        if (fd_ >= 0) unlink(spool.c_str());
    }
    if (fd_ < 0) cannot_write(path_, errno);
    return fd_;
}

void OutputFile::write(const void *bytes, size_t size) { write_all(fd_, bytes, size, path_); }

void OutputFile::store(const void *bytes, size_t size) {
    begin();
    write(bytes, size);
    finish();
}

void OutputFile::finish() {
    if (kind_ == replaced) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) cannot_write(path_, errno);
    }
    finished_ = true;
}

void OutputFile::put_in_place() {
    if (kind_ == replaced) {
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) cannot_write(path_, errno);
        untrack(temp_);
        temp_.clear();
        return;
    }
    int to = kind_ == standard_output ? STDOUT_FILENO
                                      : open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0) cannot_write(path_, errno);
    std::vector<char> chunk(1 << 20);
    lseek(fd_, 0, SEEK_SET);
    for (;;) {
        ssize_t n = read(fd_, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannot_write(path_, errno);
        if (n == 0) break;
        try {
            write_all(to, chunk.data(), size_t(n), path_);
        } catch (...) {
            if (to != STDOUT_FILENO) close(to);
            throw;
        }
    }
    if (to != STDOUT_FILENO && close(to) != 0) cannot_write(path_, errno);
}

OutputSet::OutputSet() {
    struct sigaction on_signal;
    std::memset(&on_signal, 0, sizeof on_signal);
    on_signal.sa_handler = remove_temps_and_stop;
    sigemptyset(&on_signal.sa_mask);
    for (int i = 0; i < 3; ++i) {
        sigaction(cleanup_signals[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(cleanup_signals[i], &on_signal, nullptr);
    }
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < 2; ++i) sigaction(write_signals[i], &ignore, &previous_write[i]);
}

OutputSet::~OutputSet() {
    files_.clear();
    for (int i = 0; i < 3; ++i) sigaction(cleanup_signals[i], &previous[i], nullptr);
    for (int i = 0; i < 2; ++i) sigaction(write_signals[i], &previous_write[i], nullptr);
}

OutputFile &OutputSet::add(const std::string &path, const char *extension) {
    std::unique_ptr<OutputFile> file;
    if (path == "-") {
        file.reset(new OutputFile(path, "-", OutputFile::standard_output));
    } else {
        struct stat st;
        std::string name = follow_links(path, st);
        // /dev/stdout leads through /proc/self/fd/1 to a link that names no
        // file ("pipe:[...]"), which only opening the name resolves.
        if (st.st_mode == 0 && stat(path.c_str(), &st) == 0) name = path;
        if (S_ISDIR(st.st_mode)) cannot_write(path, EISDIR);
        if (st.st_mode != 0 && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) &&
            !S_ISFIFO(st.st_mode))
            throw input_error(path, "cannot write: not a regular file, device or FIFO");
        // As cp does: what the user may not write is refused, not replaced.
        if (st.st_mode != 0 && faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)
            cannot_write(path, errno);
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            file.reset(new OutputFile(path, resolved(path, name), OutputFile::direct));
        } else {
            if (!ends_with(path, extension))
                throw usage_error(path + ": the file name must end in " + extension);
            file.reset(new OutputFile(path, resolved(path, name), OutputFile::replaced));
        }
    }
    for (const auto &other : files_)
        if (other->target_ == file->target_ && other->kind_ != OutputFile::direct)
            throw usage_error(other->path_ + " and " + path + " name the same file");

    if (file->kind_ == OutputFile::replaced) {
        // A short name beside the target: any name the folder takes fits.
        std::string temp = file->target_.substr(0, file->target_.find_last_of('/') + 1) +
                           ".vivavoru61-render-XXXXXX";
        struct stat st;
        bool existing = stat(file->target_.c_str(), &st) == 0;
        int fd;
        {
            SignalsHeld held;  // the name is tracked before a signal could strand it
            fd = mkostemp(temp.data(), O_CLOEXEC);
            if (fd >= 0) live_temps.push_back(temp);
        }
        if (fd < 0) cannot_write(path, errno);
        file->temp_ = temp;
        // A replaced file keeps its mode (and, for root, its owner); a new
        // one gets the mode of any new file.
        if (existing) {
            fchmod(fd, st.st_mode & 0777);
            if (geteuid() == 0) (void)!fchown(fd, st.st_uid, st.st_gid);
        } else {
            mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
        close(fd);
    }
    files_.push_back(std::move(file));
    return *files_.back();
}

void OutputSet::drop(const OutputFile &file) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (it->get() == &file) {
            files_.erase(it);  // its destructor removes the temporary
            return;
        }
}

void OutputSet::commit() {
    for (const auto &file : files_)
        if (!file->finished_) file->fail("the output was not written");
    for (const auto &file : files_)
        if (file->kind_ != OutputFile::replaced) file->put_in_place();
    for (const auto &file : files_)
        if (file->kind_ == OutputFile::replaced) file->put_in_place();
}

}  // namespace render
