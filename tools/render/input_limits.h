// SPDX-License-Identifier: MIT
// What reading an input may cost: memory, and what a file's header may claim.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// The memory an importer may take by default: half the machine's memory,
// at most 16 GiB.
int64_t default_memory_budget();

// Refuses (input_error) a mesh file whose header claims more vertices or
// faces than a file of its size can hold; formats without counts in a
// header (OBJ, say) pass.  Cheap: reads at most the first 64 KiB.
void check_header_claims(const std::string &path);

// Writes the tool's own text to standard output or error (STDOUT_FILENO,
// STDERR_FILENO) at once, so that lines of different threads never mix.
void write_visible(int stream, const std::string &text);

}  // namespace render
