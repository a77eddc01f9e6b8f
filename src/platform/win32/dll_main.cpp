// The DLL's load entry.  The library has nothing to initialise: it keeps the
// module handle (which nothing reads) and reports success.
#include <windows.h>

namespace {
HINSTANCE module_instance;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module_instance = instance;
    return TRUE;
}
