// SPDX-License-Identifier: MIT
// What reading an input may cost: memory, and what a file's header may claim.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// Half the machine's memory, at most 16 GiB.
int64_t default_memory_budget();

// From now on operator new fails (std::bad_alloc) once the bytes it holds
// would pass bytes (0: the default budget), so that a file claiming more
// than it holds ends within moments instead of exhausting the machine.
// Memory the library takes with malloc (the point and object tables) is not
// counted; the importer's is.
void limit_memory(int64_t bytes);

// Refuses (input_error) a mesh file whose header claims more vertices or
// faces than a file of its size can hold; formats without counts in a
// header (OBJ, say) pass.  Cheap: reads at most the first 64 KiB.
void check_header_claims(const std::string &path);

// Sends standard output and standard error to /dev/null for its lifetime:
// the importer writes lines of its own on some files, which would stand
// beside the one line the tool reports (or inside an image on -o -).
// Lifetimes on different threads may overlap; the streams come back when
// the last one ends.
class QuietImporter {
public:
    QuietImporter();
    ~QuietImporter();
    QuietImporter(const QuietImporter &) = delete;
    QuietImporter &operator=(const QuietImporter &) = delete;
};

// Writes the tool's own text to standard output or error (STDOUT_FILENO,
// STDERR_FILENO), also while another thread's import has them silenced.
void write_visible(int stream, const std::string &text);

}  // namespace render
