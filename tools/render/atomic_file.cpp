// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "errors.h"
#include "input_limits.h"

namespace render {

// The named temporaries that exist now, for the signal handler: a list
// that only grows, each entry cleared when its file goes, so that a handler
// running on any thread walks it safely while another thread adds to it.
struct TempEntry {
    std::atomic<const char *> name{nullptr};
    TempEntry *next = nullptr;
};

namespace {

std::atomic<TempEntry *> live_temps{nullptr};

TempEntry *track(const char *name) {
    auto *entry = new TempEntry;
    entry->name = name;
    entry->next = live_temps.load();
    while (!live_temps.compare_exchange_weak(entry->next, entry)) {
    }
    return entry;
}

// SIGQUIT too: a run it stops should leave no more behind than SIGINT's.
const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int cleanup_count = 4;
struct sigaction previous[cleanup_count];
// Signals that would end the run in the middle of a write: ignored, so the
// write fails with its reason ("File too large", "Broken pipe") instead.
const int write_signals[] = {SIGXFSZ, SIGPIPE};
struct sigaction previous_write[2];

// Threads between making a temporary and tracking it; once a handler runs,
// no new one is begun.
std::atomic<bool> stopping{false};
std::atomic<int> making{0};

extern "C" void remove_temps_and_stop(int sig) {
    stopping = true;
    // A temporary being made on another thread is waited for (a few
    // microseconds), so that it is tracked before the list is walked.
    for (long spins = 0; making.load() > 0 && spins < 1000000000L; ++spins) {
    }
    for (TempEntry *e = live_temps.load(); e; e = e->next)
        if (const char *name = e->name.load()) unlink(name);
    // The signal is blocked while its handler runs: with the default action
    // back, it ends the process as soon as the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
}

// While the outputs are put in place no signal of cleanup_signals stops the
// run; one that came meanwhile is delivered when the commit is over.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : cleanup_signals) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// Held while a named temporary is made and tracked: signals wait on this
// thread, and a handler on another waits for it.  After a handler began,
// the thread waits for the end of the process instead.
class MakingTemp {
public:
    MakingTemp() {
        ++making;
        if (stopping) {
            --making;
            for (;;) pause();
        }
    }
    ~MakingTemp() { --making; }

private:
    SignalsHeld held_;
};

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

std::string folder_of(const std::string &target) {
    std::string folder = target.substr(0, target.find_last_of('/') + 1);
    return folder.empty() ? "/" : folder;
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

// Copies what fd holds, from its start, to `to`.
void copy_all(int fd, int to, const std::string &path) {
    std::vector<char> chunk(1 << 20);
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannot_write(path, errno);
        if (n == 0) return;
        write_all(to, chunk.data(), size_t(n), path);
        at += n;
    }
}

// A short hidden name in the folder that nothing has: any name the folder
// takes fits beside it.
std::string hidden_name(const std::string &folder) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = folder + ".vivavoru61-render-";
    for (int k = 0; k < 8; ++k) name += letters[random() % (sizeof letters - 1)];
    return name;
}

// An unnamed file: one in folder that only a link can name, or (where the
// file system has no such files) a file of TMPDIR whose name goes at once.
int anonymous_file(const std::string &folder) {
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

int unnamed_spool() {
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
    int fd = anonymous_file(folder);
    if (fd >= 0) return fd;
    std::string spool = folder + "vivavoru61-render-XXXXXX";
    fd = mkostemp(spool.data(), O_CLOEXEC);
    if (fd >= 0) unlink(spool.c_str());
    return fd;
}

// Unnamed outputs stay open until the commit names them; past this many
// open at once, the next ones get their hidden names as soon as they are
// complete (a turntable of thousands of frames under a low file limit).
std::atomic<int> open_unnamed{0};
int most_unnamed = 900;

void raise_file_limit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1 << 16);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    most_unnamed = int(std::min<rlim_t>(limit.rlim_cur, 1 << 16)) - 128;
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (target_fd_ >= 0) close(target_fd_);
    if (unnamed_) --open_unnamed;
    remove_temp();
}

void OutputFile::remove_temp() {
    if (temp_.empty()) return;
    unlink(temp_.c_str());
    if (temp_entry_) temp_entry_->name = nullptr;
    temp_entry_ = nullptr;
    temp_.clear();
}

void OutputFile::fail(const std::string &why) const {
    throw input_error(path_, "cannot write: " + why);
}

int OutputFile::begin() {
    if (kind_ == replaced) {
        fd_ = anonymous_file(folder_of(target_));
        if (fd_ >= 0) {
            unnamed_ = true;
            ++open_unnamed;
        } else {
            fd_ = name_temp();  // the bytes are ready: now they may have a name
        }
    } else {
        // Devices and standard output get the bytes only at commit; until
        // then they wait in an unnamed file, which no signal can leave behind.
        fd_ = unnamed_spool();
    }
    if (fd_ < 0) cannot_write(path_, errno);
    return fd_;
}

int OutputFile::name_temp() {
    std::string temp = target_.substr(0, target_.find_last_of('/') + 1) + ".vivavoru61-render-XXXXXX";
    int fd;
    {
        MakingTemp making;  // the name is tracked before a signal could strand it
        fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        temp_ = temp;
        temp_entry_ = track(temp_.c_str());
    }
    return fd;
}

void OutputFile::write(const void *bytes, size_t size) { write_all(fd_, bytes, size, path_); }

void OutputFile::store(const void *bytes, size_t size) {
    begin();
    write(bytes, size);
    finish();
}

void OutputFile::keep_attributes() {
    // A replaced file keeps its mode, and its owner and group where the
    // user may give them (root: both; a member of the file's group: the
    // group); a new one has the mode of any new file.
    if (!old_exists_) return;
    if (fchown(fd_, old_uid_, old_gid_) != 0) (void)!fchown(fd_, uid_t(-1), old_gid_);
    fchmod(fd_, old_mode_ & 0777);
}

void OutputFile::finish() {
    if (kind_ == replaced) {
        keep_attributes();
        if (unnamed_ && open_unnamed > most_unnamed) {
            // Too many open: this one gets its hidden name now.
            link_hidden();
            --open_unnamed;
            unnamed_ = false;
        }
        if (!unnamed_) {
            int fd = fd_;
            fd_ = -1;
            if (close(fd) != 0) cannot_write(path_, errno);
        }
    }
    finished_ = true;
}

void OutputFile::link_hidden() {
    const std::string folder = folder_of(target_);
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    MakingTemp making;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_name(folder);
        // Naming an unnamed file takes CAP_DAC_READ_SEARCH by its descriptor,
        // and /proc otherwise.
        if (linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0 &&
            linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            if (errno != ENOENT && errno != EPERM && errno != EACCES) cannot_write(path_, errno);
            // No way to name it: its bytes go to a new file of that name.
            int to = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (to < 0 && errno == EEXIST) continue;
            if (to < 0) cannot_write(path_, errno);
            temp_ = name;
            temp_entry_ = track(temp_.c_str());
            if (old_exists_) {
                if (fchown(to, old_uid_, old_gid_) != 0) (void)!fchown(to, uid_t(-1), old_gid_);
                fchmod(to, old_mode_ & 0777);
            }
            copy_all(fd_, to, path_);
            if (close(to) != 0) cannot_write(path_, errno);
            return;
        }
        temp_ = name;
        temp_entry_ = track(temp_.c_str());
        return;
    }
    cannot_write(path_, EEXIST);
}

void OutputFile::put_in_place() {
    int to = kind_ == standard_output ? STDOUT_FILENO
             : kind_ == fifo          ? target_fd_
                                      : open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0) cannot_write(path_, errno);
    try {
        copy_all(fd_, to, path_);
    } catch (...) {
        if (kind_ == direct) close(to);
        throw;
    }
    if (kind_ == direct && close(to) != 0) cannot_write(path_, errno);
    if (kind_ == fifo) {
        target_fd_ = -1;
        if (close(to) != 0) cannot_write(path_, errno);
    }
}

OutputSet::OutputSet() {
    struct sigaction on_signal;
    std::memset(&on_signal, 0, sizeof on_signal);
    on_signal.sa_handler = remove_temps_and_stop;
    sigemptyset(&on_signal.sa_mask);
    for (int i = 0; i < cleanup_count; ++i) {
        sigaction(cleanup_signals[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(cleanup_signals[i], &on_signal, nullptr);
    }
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < 2; ++i) sigaction(write_signals[i], &ignore, &previous_write[i]);
    raise_file_limit();
}

OutputSet::~OutputSet() {
    files_.clear();
    for (int i = 0; i < cleanup_count; ++i) sigaction(cleanup_signals[i], &previous[i], nullptr);
    for (int i = 0; i < 2; ++i) sigaction(write_signals[i], &previous_write[i], nullptr);
}

// What the commit will meet, checked before anything is drawn: the target
// itself as cp checks it (what the user may not write is refused, not
// replaced), and the folder as the rename checks it: writable and
// searchable, and in a sticky folder a file of another user is replaced
// only by that user, the folder's owner or root.
void OutputSet::check_replaceable(const std::string &path, const std::string &target,
                                  const struct stat &st) {
    if (st.st_mode != 0 && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        cannot_write(path, errno);
    const std::string folder = folder_of(target);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        cannot_write(path, errno);
    struct stat dir;
    if (st.st_mode != 0 && stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        geteuid() != 0 && geteuid() != st.st_uid && geteuid() != dir.st_uid)
        throw input_error(path, "cannot write: the folder is sticky and the file belongs to "
                                "another user");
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
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) cannot_write(path, errno);
            file.reset(new OutputFile(path, resolved(path, name),
                                      S_ISFIFO(st.st_mode) ? OutputFile::fifo : OutputFile::direct));
        } else {
            if (!ends_with(path, extension))
                throw usage_error(path + ": the file name must end in " + extension);
            file.reset(new OutputFile(path, resolved(path, name), OutputFile::replaced));
            check_replaceable(path, file->target_, st);
            file->old_exists_ = st.st_mode != 0;
            file->old_mode_ = st.st_mode;
            file->old_uid_ = st.st_uid;
            file->old_gid_ = st.st_gid;
        }
    }
    for (const auto &other : files_)
        if (other->target_ == file->target_ && other->kind_ != OutputFile::direct &&
            other->kind_ != OutputFile::fifo)
            throw usage_error(other->path_ + " and " + path + " name the same file");
    if (file->kind_ == OutputFile::fifo) file->open_fifo();
    files_.push_back(std::move(file));
    return *files_.back();
}

void OutputFile::open_fifo() {
    // Opened now, so that a FIFO nobody reads is found before the work, not
    // after it; the reader waits on it until the commit writes.
    target_fd_ = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (target_fd_ < 0 && errno == ENXIO) {
        write_visible(STDERR_FILENO, "vivavoru61-render: " + path_ +
                                         ": waiting for a reader of the FIFO\n");
        target_fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (target_fd_ < 0) cannot_write(path_, errno);
    fcntl(target_fd_, F_SETFL, fcntl(target_fd_, F_GETFL) & ~O_NONBLOCK);
}

void OutputSet::drop(const OutputFile &file) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (it->get() == &file) {
            files_.erase(it);  // its destructor removes what it wrote
            return;
        }
}

void OutputSet::commit() {
    for (const auto &file : files_)
        if (!file->finished_) file->fail("the output was not written");
    for (const auto &file : files_)
        if (file->kind_ != OutputFile::replaced) file->put_in_place();

    SignalsHeld held;
    std::vector<OutputFile *> replaced;
    for (const auto &file : files_)
        if (file->kind_ == OutputFile::replaced) replaced.push_back(file.get());
    // Every new file gets its hidden name beside its target, and every old
    // one a second, hidden name, before any target changes: a failure so far
    // leaves the targets as they were.
    std::vector<std::string> backups(replaced.size());
    auto give_up = [&] {
        for (const std::string &b : backups)
            if (!b.empty()) unlink(b.c_str());
    };
    try {
        for (OutputFile *f : replaced)
            if (f->unnamed_) {
                f->link_hidden();
                close(f->fd_);
                f->fd_ = -1;
                f->unnamed_ = false;
                --open_unnamed;
            }
        for (size_t i = 0; i < replaced.size(); ++i) {
            if (!replaced[i]->old_exists_) continue;
            const std::string folder = folder_of(replaced[i]->target_);
            for (int attempt = 0; attempt < 100 && backups[i].empty(); ++attempt) {
                std::string name = hidden_name(folder);
                if (link(replaced[i]->target_.c_str(), name.c_str()) == 0) backups[i] = name;
                else if (errno != EEXIST) break;  // no hard links here: renamed aside below
            }
        }
    } catch (...) {
        give_up();
        throw;
    }
    // Then the renames; one that fails puts back what the ones before it
    // replaced.
    for (size_t i = 0; i < replaced.size(); ++i) {
        OutputFile *f = replaced[i];
        int error = 0;
        if (f->old_exists_ && backups[i].empty()) {
            std::string aside = hidden_name(folder_of(f->target_));
            if (std::rename(f->target_.c_str(), aside.c_str()) == 0) backups[i] = aside;
            else error = errno;
        }
        if (!error && std::rename(f->temp_.c_str(), f->target_.c_str()) != 0) {
            error = errno;
            if (!backups[i].empty() && access(f->target_.c_str(), F_OK) != 0)
                std::rename(backups[i].c_str(), f->target_.c_str());  // a rename aside undone
        }
        if (error) {
            for (size_t j = 0; j < i; ++j) {
                OutputFile *done = replaced[j];
                if (!backups[j].empty()) {
                    if (std::rename(backups[j].c_str(), done->target_.c_str()) == 0)
                        backups[j].clear();
                } else {
                    unlink(done->target_.c_str());
                }
            }
            give_up();
            cannot_write(f->path_, error);
        }
        if (f->temp_entry_) f->temp_entry_->name = nullptr;
        f->temp_entry_ = nullptr;
        f->temp_.clear();
    }
    give_up();  // the old files, now that every new one is in place
}

}  // namespace render
