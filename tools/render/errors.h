// SPDX-License-Identifier: MIT
// The two kinds of failure the renderer reports, each with its own exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace render {

// A wrong command line: unknown option, missing or out-of-range value.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that cannot be read, imported or written.  The message names the file.
struct input_error : std::runtime_error {
    input_error(const std::string &file, const std::string &problem)
        : std::runtime_error(file + ": " + problem) {}
};

constexpr int exit_input_error = 1;
constexpr int exit_usage_error = 2;

}  // namespace render
