// SPDX-License-Identifier: MIT
// A mesh on standard input ("-" with --format).
#pragma once

#include <string>

namespace render {

// Standard input copied into a file of its own, named stdin.FORMAT in a
// fresh folder under $TMPDIR: the importer runs in a child process that
// reads a file by its name and knows its format by the extension.  The
// folder goes when this ends.  Throws input_error naming "-".
class StdinCopy {
public:
    explicit StdinCopy(const std::string &format);
    ~StdinCopy();
    StdinCopy(const StdinCopy &) = delete;
    StdinCopy &operator=(const StdinCopy &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string folder_, path_;
};

// The message with the name of the copy (copy_path; empty: none) put back
// as "-".
std::string as_named(const std::string &message, const std::string &copy_path);

}  // namespace render
