// SPDX-License-Identifier: MIT
// The files of one run: every one of them appears, or none does.
//
// A run registers all its outputs before it draws anything, so that a
// target it may not write is refused before any work is done.  Each output
// is written to an unnamed file in its target's folder (O_TMPFILE), which
// nothing can leave behind: not a crash, SIGKILL nor the out-of-memory
// killer.  commit() gives every new file a hidden name beside its target
// and every old one a second hidden name, renames the new ones over the
// targets, and removes the old ones once every new one is in place; a
// rename that fails midway puts back the old files already replaced.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait while the commit runs, and before
// it leave the targets as they were.  A file size limit or a closed pipe
// makes a write fail with its reason rather than end the run.  Where the
// file system has no unnamed files, the output gets its hidden name when
// its bytes are ready, and a signal removes it.
//
// What a target is decides how it is written:
//   - a missing name or a regular file: replaced as above; a replaced file
//     keeps its mode, and its owner and group where the user may give them
//     (root: both; a member of the file's group: the group).  Hard links to
//     the old file, its ACLs and extended attributes are not carried over;
//   - a symbolic link: followed to its final target, which is replaced that
//     way in its own folder, so the link stays a link;
//   - a character device (/dev/null, /dev/stdout): written directly at
//     commit, never replaced;
//   - a FIFO: opened when it is registered (after a message, when nobody
//     reads it yet, it waits for a reader) and written at commit;
//   - "-": standard output, at commit;
//   - a folder, another kind of file, or a target the commit could not
//     replace (its mode, a read-only or sticky folder): refused with the
//     reason.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace render {

struct TempEntry;

// One output of the run.  A writer calls begin(), writes through fd() or
// write(), and calls finish(), or hands over all the bytes at once with
// store(); a write that fails throws input_error with the system's reason
// ("No space left on device").
class OutputFile {
public:
    const std::string &path() const { return path_; }  // as the user named it
    int begin();                                       // throws input_error
    int fd() const { return fd_; }
    void write(const void *bytes, size_t size);        // throws input_error
    void finish();                                     // throws input_error
    void store(const void *bytes, size_t size);        // begin, write, finish
    [[noreturn]] void fail(const std::string &why) const;  // "cannot write: why"

    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

private:
    friend class OutputSet;
    enum Kind { replaced, direct, fifo, standard_output };
    OutputFile(std::string path, std::string target, Kind kind)
        : path_(std::move(path)), target_(std::move(target)), kind_(kind) {}
    int name_temp();
    void link_hidden();
    void keep_attributes();
    void remove_temp();
    void open_fifo();
    void put_in_place();

    std::string path_;    // the name the user gave
    std::string target_;  // the file that changes: links followed, folder resolved
    std::string temp_;    // replaced: the hidden name of the new file, once it has one
    TempEntry *temp_entry_ = nullptr;  // temp_ as the signal handler sees it
    Kind kind_;
    int fd_ = -1;         // while being written; unnamed: until commit; others: the spool
    int target_fd_ = -1;  // fifo: open from registration to commit
    bool unnamed_ = false;
    bool finished_ = false;
    bool old_exists_ = false;  // replaced: what the old file had
    unsigned old_mode_ = 0, old_uid_ = 0, old_gid_ = 0;
};

// Outputs are added and committed on one thread; different outputs may be
// written on different threads.
class OutputSet {
public:
    OutputSet();   // SIGINT, SIGTERM, SIGHUP and SIGQUIT now remove the temporaries
    ~OutputSet();  // removes every temporary not committed

    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // Registers the output named path.  A name that makes a file must end in
    // extension (".png"; any case), else usage_error; a device, FIFO or "-"
    // takes any name.  Two outputs that resolve to one file are a
    // usage_error.  A target that cannot be written is an input_error.
    OutputFile &add(const std::string &path, const char *extension);

    // Gives up the output: its temporary is removed and commit() leaves its
    // target as it was (a batch drops the outputs of an input that failed).
    void drop(const OutputFile &file);

    // Puts every output in place: devices, FIFOs and standard output first
    // (the ones that can fail for lack of room), then the renames, all or
    // none.  Every output must be finished.  Throws input_error.
    void commit();

private:
    static void check_replaceable(const std::string &path, const std::string &target,
                                  const struct stat &st);
    std::vector<std::unique_ptr<OutputFile>> files_;
};

}  // namespace render
