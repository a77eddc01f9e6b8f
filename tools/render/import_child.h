// SPDX-License-Identifier: MIT
// Runs the import helper (vivavoru61-import) on one mesh file in a child
// process and reads back what it made.
#pragma once

#include <cstdint>
#include <string>

#include "import_wire.h"

namespace render {

// What the child may take: its address space and its wall time.
struct ImportLimits {
    int64_t memory = 0;  // bytes; 0: the default budget
    int seconds = 30;
};

// The helper's mesh, checked as import_wire.h says.  Throws input_error
// naming path when the helper fails, crashes, runs past the time limit,
// runs out of memory or hands back a damaged stream; the helper's last line
// on standard error, if any, ends the message of a crash.
ImportedMesh import_in_child(const std::string &path, const ImportLimits &limits);

// The helper that import_in_child runs: $VIVAVORU61_IMPORT when set, else
// the one beside the tool, else the installed one in libexec.
std::string import_helper();

}  // namespace render
