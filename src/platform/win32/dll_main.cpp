// SPDX-License-Identifier: MIT
// The DLL's load entry.  The library has nothing to initialise: it keeps the
// module handle (which nothing reads) and reports success.  When a thread
// ends, or the DLL is unloaded, the blocks the calling thread got from the
// library are released.
#include <windows.h>

#include "platform/win32/thread_exit.h"

namespace {
HINSTANCE module_instance;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module_instance = instance;
    if (reason == DLL_THREAD_DETACH) vv::platform::release_thread_blocks(false);
    if (reason == DLL_PROCESS_DETACH) vv::platform::release_thread_blocks(true);
    return TRUE;
}
