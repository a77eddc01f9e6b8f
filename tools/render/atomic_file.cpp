#include "atomic_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "errors.h"

namespace render {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), temp_(path_ + ".XXXXXX") {
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) throw input_error(path_, std::string("cannot write: ") + std::strerror(errno));
    // mkstemp makes the file private; give it the mode of an ordinary new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(temp_.c_str());
    }
}

void AtomicFile::commit() {
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        std::string why = std::strerror(errno);
        unlink(temp_.c_str());
        throw input_error(path_, "cannot write: " + why);
    }
}

}  // namespace render
