// SPDX-License-Identifier: MIT
// A mesh on standard input ("-" with --format).
#pragma once

#include <cstdint>
#include <string>

namespace render {

// An input copied into a file of its own, named `name` in a fresh folder
// under $TMPDIR: the importer runs in a child process that reads a file by
// its name and knows its format by the extension.  The copy takes the bytes
// of `source` (a descriptor) up to `limit` (-1: all), then `tail`.  The
// folder goes when this ends.  Throws input_error naming `shown`.
class InputCopy {
public:
    InputCopy(const std::string &shown, const std::string &name, int source, int64_t limit,
              const std::string &tail);
    ~InputCopy();
    InputCopy(const InputCopy &) = delete;
    InputCopy &operator=(const InputCopy &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string folder_, path_;
};

// Standard input as stdin.FORMAT.
class StdinCopy : public InputCopy {
public:
    explicit StdinCopy(const std::string &format);
};

// The message with the name of the copy (copy_path; empty: none) put back
// as `shown`.
std::string as_named(const std::string &message, const std::string &copy_path,
                     const std::string &shown = "-");

}  // namespace render
