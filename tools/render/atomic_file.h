// SPDX-License-Identifier: MIT
// The files of one run: every one of them appears, or none does.
//
// A run registers all its outputs before it draws anything, so that a
// target it may not write is refused before any work is done; each output
// is then written to a temporary of its own, and commit() puts them all in
// place once every one of them is complete.  A run that fails, or that
// SIGINT, SIGTERM or SIGHUP stops, leaves the targets as they were and no
// temporary behind.  A file size limit or a closed pipe makes a write fail
// with its reason rather than end the run.
//
// What a target is decides how it is written:
//   - a missing name or a regular file: a temporary in the target's own
//     folder, renamed over it (a replaced file keeps its mode);
//   - a symbolic link: followed to its final target, which is replaced that
//     way in its own folder, so the link stays a link;
//   - a character device or a FIFO (/dev/null, /dev/stdout): written
//     directly at commit, never replaced;
//   - "-": standard output, at commit;
//   - a folder, another kind of file, or a target the user may not write
//     (its mode, its owner, a read-only folder): refused with the reason.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace render {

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
    enum Kind { replaced, direct, standard_output };
    OutputFile(std::string path, std::string target, Kind kind)
        : path_(std::move(path)), target_(std::move(target)), kind_(kind) {}
    void put_in_place();

    std::string path_;    // the name the user gave
    std::string target_;  // the file that changes: links followed, folder resolved
    std::string temp_;    // replaced: the temporary beside the target
    Kind kind_;
    int fd_ = -1;         // while being written; direct kinds: the spool until commit
    bool finished_ = false;
};

// Outputs are added and committed on one thread; different outputs may be
// written on different threads.
class OutputSet {
public:
    OutputSet();   // SIGINT, SIGTERM and SIGHUP now remove the temporaries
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
    // (the ones that can fail for lack of room), then the renames.  Every
    // output must be finished.  Throws input_error.
    void commit();

private:
    std::vector<std::unique_ptr<OutputFile>> files_;
};

}  // namespace render
