// SPDX-License-Identifier: MIT
// File access on the host's handles: a HANDLE on Windows, a descriptor on
// POSIX.  The scene file works on a handle the host opened and positioned;
// the geometry files are opened, rewound, sized and closed here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vivavoru61.h"

namespace vv::platform {

// Reads up to n bytes at the handle's current position, going on after short
// transfers (and, on POSIX, interrupted calls) until n bytes have arrived, the
// data ends or a call fails.  Returns the number of bytes read.
size_t file_read(vv_file file, void *buffer, size_t n);

// Writes n bytes at the current position, going on after short transfers.
// True only when every byte was written.
bool file_write(vv_file file, const void *buffer, size_t n);

// Bytes between the current position and the end of a regular file, or -1
// when the handle cannot tell (a pipe, a socket, a terminal, a device).
int64_t file_remaining(vv_file file);

// Opens a geometry file for reading and writing, shared with other readers
// and writers, created empty when missing.  VV_INVALID_FILE on failure.
vv_file file_open_shared(const char *name);

// Opens an existing file for reading only, shared with other readers and
// writers; a missing file stays missing.  VV_INVALID_FILE on failure.
vv_file file_open_existing(const char *name);

// Moves to offset 0.
void file_rewind(vv_file file);

// The low 32 bits of the file's size (0 when it cannot be had).
uint32_t file_size(vv_file file);

// Closes the handle; true when the close succeeded.
bool file_close(vv_file file);

}  // namespace vv::platform
