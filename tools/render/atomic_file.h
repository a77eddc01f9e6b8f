// A file that appears under its name only when it is complete.
#pragma once

#include <string>

namespace render {

// Writes go to a temporary file beside the target; commit() renames it over
// the target.  Destroyed without commit(), it removes the temporary file, so
// a failed run leaves neither a partial file nor litter.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);  // throws input_error
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    int fd() const { return fd_; }
    const std::string &path() const { return path_; }
    void commit();  // throws input_error

private:
    std::string path_, temp_;
    int fd_ = -1;
};

}  // namespace render
