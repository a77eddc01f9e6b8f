// SPDX-License-Identifier: MIT
// What the DLL's load entry does when a thread, or the process, lets go of
// the library.
#pragma once

namespace vv::platform {

// Releases the calling thread's blocks (thread_blocks.h); with last set,
// also the system's slot that holds them, once the DLL is being unloaded.
// Blocks of the threads that are still running when the DLL is unloaded
// are not reached.  The static library has no load entry: there a thread's
// blocks stay until the process ends.
void release_thread_blocks(bool last);

}  // namespace vv::platform
